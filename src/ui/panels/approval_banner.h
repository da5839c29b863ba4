#pragma once

#include "api/month_approval.h"
#include "ui/widgets/tinted_box.h"

/// How far the confirmation and approval of a month has got: the state with its date, the
/// reason of a rejection and the count of faulty days, in the state's colour.
class ApprovalBanner : public TintedBox
{
    Q_OBJECT

public:
    explicit ApprovalBanner(const MonthApproval &approval, QWidget *parent = nullptr);

    /// The colour of a state: muted, interactive, success or danger.
    static QColor stateColour(MonthApprovalState state, const QWidget *context);
};

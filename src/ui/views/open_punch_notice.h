#pragma once

#include "api/worktimestamp_pair.h"
#include "ui/widgets/tinted_box.h"

#include <QList>

class QLabel;
class QPushButton;

/// The warning about bookings that were never ended, with "Nachtragen" for the first of
/// them.
class OpenPunchNotice : public TintedBox
{
    Q_OBJECT

public:
    explicit OpenPunchNotice(QWidget *parent = nullptr);

    /// `correcting`: the first pair is being closed.
    void setPairs(const QList<WorktimestampPair> &pairs, bool correcting);

    /// The title for that list: what is missing for one pair, the count for several.
    static QString title(const QList<WorktimestampPair> &pairs);
    /// The line about the first pair.
    static QString firstPairLine(const WorktimestampPair &pair);

Q_SIGNALS:
    void correctRequested(const WorktimestampPair &pair);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _applyColors();

    QList<WorktimestampPair> _pairs;
    QLabel *_icon;
    QLabel *_title;
    QLabel *_line;
    QPushButton *_correct;
};

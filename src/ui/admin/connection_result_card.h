#pragma once

#include "api/connection_test_result.h"

#include <QFrame>

#include <optional>

class QLabel;
class QVBoxLayout;

/// The outcome of "Verbindung testen" on the settings page: success or failure in its
/// colour, the account and server version or the reason, a slow-host hint, and the rights
/// the service account lacks.
class ConnectionResultCard : public QFrame
{
    Q_OBJECT

public:
    explicit ConnectionResultCard(QWidget *parent = nullptr);

    void showResult(const ConnectionTestResult &result);

private:
    QLabel *_addLine(const QString &text, const QColor &colour, const QString &iconName = {});

    QVBoxLayout *_lines;
    /// Kept to draw it again in the colours of a new theme.
    std::optional<ConnectionTestResult> _result;
};

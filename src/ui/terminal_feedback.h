#pragma once

#include <QString>

enum class FeedbackKind { success, error, info };

/// One message of the feedback area: shown large, with an optional detail under it.
class TerminalFeedback
{
public:
    /// An empty `detail` means there is none.
    TerminalFeedback(FeedbackKind kind, QString message, QString detail = {})
        : _kind(kind)
        , _message(std::move(message))
        , _detail(std::move(detail))
    { }

    FeedbackKind kind() const { return _kind; }
    const QString &message() const { return _message; }
    const QString &detail() const { return _detail; }
    bool hasDetail() const { return !_detail.isEmpty(); }
    bool isError() const { return _kind == FeedbackKind::error; }

    bool operator==(const TerminalFeedback &other) const = default;

private:
    FeedbackKind _kind;
    QString _message;
    QString _detail;
};

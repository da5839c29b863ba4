#pragma once

#include "api/presence_entry.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

/// "Wer ist da?": who is in the house, who is on a break and, on request, who is absent,
/// with the time since when each of them has been in. Shows what it is given (loading, an
/// error with "Erneut versuchen", or the list) and asks for a new load through
/// `reloadRequested`; it never loads anything itself (see PresenceBoardPresenter).
///
/// It does not scroll: the frame that shows it does.
class PresenceBoard : public QWidget
{
    Q_OBJECT

public:
    explicit PresenceBoard(QWidget *parent = nullptr);

    void showLoading();
    void showError(const QString &message);
    void showEntries(const QList<PresenceEntry> &entries);

    bool isLoading() const { return _loading; }
    bool showsAbsent() const { return _showAbsent; }

Q_SIGNALS:
    /// "Aktualisieren" or "Erneut versuchen".
    void reloadRequested();

private:
    void _rebuild();
    void _addList(QVBoxLayout *column);
    void _addError(QVBoxLayout *column);
    QWidget *_group(
        const QString &objectName, const QString &title, int count, const QColor &color);
    QWidget *_line(const PresenceEntry &entry, bool inHouse);

    QList<PresenceEntry> _entries;
    bool _loading = true;
    QString _error;
    bool _showAbsent = false;
    QWidget *_content = nullptr;
};

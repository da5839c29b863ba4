#pragma once

#include <QWidget>

class QLabel;

/// The company logo in the header: a custom image file, or the built-in logo for a light or
/// a dark theme when no file is set or it cannot be loaded.
class TerminalLogo : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalLogo(QWidget *parent = nullptr);

    void setLogo(const QString &path, int height, bool darkTheme);
    /// True while the built-in logo is shown.
    bool showsBuiltIn() const { return _builtIn; }

    static QString builtInLogo(bool darkTheme);

private:
    QLabel *_image;
    bool _builtIn = true;
    /// What the image was last made from; the header sets the logo every second.
    QString _shownKey;
};

#pragma once

#include <QColor>
#include <QWidget>

/// Wrapped text of at most `maxLines` lines; text beyond them is cut with an ellipsis at the
/// end of the last line shown. QLabel wraps, but cannot limit its lines.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return _text; }
    void setMaxLines(int lines);
    void setColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);

    /// The lines as drawn at the given width (the last one elided when text was cut).
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString _text;
    int _maxLines = 1;
    QColor _color;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignTop;
};

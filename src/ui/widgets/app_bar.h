#pragma once

#include <QFrame>

/// The bar across the top of an administration page, on the surface colour of the theme,
/// which styles it by its type.
class AppBar : public QFrame
{
    Q_OBJECT

public:
    explicit AppBar(QWidget *parent = nullptr);
};

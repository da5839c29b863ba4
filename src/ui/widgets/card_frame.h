#pragma once

#include <QFrame>

/// A raised card on the page: the theme gives it the surface colour, an outline and round
/// corners by its type, so that no other frame has to be asked whether it is one.
class CardFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CardFrame(QWidget *parent = nullptr);
};

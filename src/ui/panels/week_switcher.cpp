/*
 * Shows the Monday-to-Sunday range between back and forward arrows and turns taps on the arrows
 * into stepRequested with -1 or +1. Whether a step is allowed is decided outside the widget and
 * applied to the arrows through setNavigation.
 */
#include "ui/panels/week_switcher.h"

#include "format/display_formats.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/screen_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

WeekSwitcher::WeekSwitcher(QWidget *parent)
    : QWidget(parent)
    , _back(
          PanelParts::arrowButton(QStringLiteral("chevron-left"), QStringLiteral("Vorherige Woche"),
              QStringLiteral("weekBackButton"), ScreenMetrics::isPhone(parent) ? 26 : 32, this))
    , _range(new QLabel(this))
    , _forward(
          PanelParts::arrowButton(QStringLiteral("chevron-right"), QStringLiteral("Nächste Woche"),
              QStringLiteral("weekForwardButton"), ScreenMetrics::isPhone(parent) ? 26 : 32, this))
{
    setObjectName(QStringLiteral("weekSwitcher"));
    _range->setObjectName(QStringLiteral("weekRangeLabel"));
    _range->setAlignment(Qt::AlignCenter);
    QFont font = _range->font();
    // The range text follows the same phone check: 15 points on a phone, otherwise 20.
    font.setPointSize(ScreenMetrics::isPhone(parent) ? 15 : 20);
    font.setWeight(QFont::DemiBold);
    _range->setFont(font);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_back);
    row->addWidget(_range, 1);
    row->addWidget(_forward);
    connect(_back, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(-1); });
    connect(_forward, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(1); });
}

void WeekSwitcher::setWeek(QDate monday)
{
    // Sunday is Monday plus six days; both ends use formatDate's form.
    _range->setText(
        QStringLiteral("%1 – %2").arg(formatDate(monday), formatDate(monday.addDays(6))));
}

void WeekSwitcher::setNavigation(bool canGoBack, bool canGoForward)
{
    _back->setEnabled(canGoBack);
    _forward->setEnabled(canGoForward);
}

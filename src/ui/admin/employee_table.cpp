/*
 * Fills a read-only table of employees from a list of summaries and the roster's status for each
 * of them. Header clicks become sort requests, and the table never reorders rows itself. showRows
 * stores the roster's current sort column and direction, rebuilds every row, and redraws the
 * header arrow from that stored state. The click handler redraws the arrow from the same state, so
 * it keeps showing the roster's order until new rows arrive. setWritable rebuilds the header and
 * adds or drops the trailing button column, so it must come before showRows for buttons to appear.
 */
#include "ui/admin/employee_table.h"

#include "services/employee_roster.h"
#include "ui/admin/employee_cells.h"
#include "ui/views/presence_badge.h"
#include "ui/widgets/overlay_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

#include <optional>

namespace {

// Maps a table column to the roster's sort key; lastStamp, today and badge have none, so a click
// on those headers emits no sort request.
std::optional<EmployeeSortColumn> sortColumnOf(int column)
{
    switch (column) {
    case EmployeeTable::number:
        return EmployeeSortColumn::staffNumber;
    case EmployeeTable::name:
        return EmployeeSortColumn::name;
    case EmployeeTable::loginName:
        return EmployeeSortColumn::loginName;
    case EmployeeTable::status:
        return EmployeeSortColumn::presence;
    case EmployeeTable::overtime:
        return EmployeeSortColumn::overtime;
    default:
        return std::nullopt;
    }
}

// Inverse of sortColumnOf; the overtime case breaks to the final return, which also gives the
// function a value on every path.
int columnOf(EmployeeSortColumn column)
{
    switch (column) {
    case EmployeeSortColumn::staffNumber:
        return EmployeeTable::number;
    case EmployeeSortColumn::name:
        return EmployeeTable::name;
    case EmployeeSortColumn::loginName:
        return EmployeeTable::loginName;
    case EmployeeSortColumn::presence:
        return EmployeeTable::status;
    case EmployeeSortColumn::overtime:
        break;
    }
    return EmployeeTable::overtime;
}

/// A cell widget on the left of its cell, vertically centred.
QWidget *inCell(QWidget *content)
{
    // The holder lets a widget sit in a cell like text: 6 px left and right, 2 px top and bottom,
    // with a stretch keeping the content on the left.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(content);
    row->addStretch();
    return holder;
}

} // namespace

EmployeeTable::EmployeeTable(QWidget *parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("employeeTable"));
    // No editing, no selection and no focus: the table only displays, and actions go through the
    // header and the row buttons.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Rows have a fixed 44 px height, since only the horizontal header resizes to its contents.
    verticalHeader()->setDefaultSectionSize(44);
    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    // Each column takes its content's width, and no column stretches into spare space.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        // Only sortable columns emit; the rows stay as they are until showRows brings the roster's
        // new order.
        if (const std::optional<EmployeeSortColumn> sort = sortColumnOf(column))
            Q_EMIT sortRequested(*sort);
        // The header turns its arrow itself; the order is the roster's.
        _showSortArrow();
    });
    // Starts with the seven-column layout that has no button column.
    setWritable(false);
}

void EmployeeTable::setWritable(bool writable)
{
    _writable = writable;
    // badge is the last enum value (7), so the table has 7 columns without the button column and 8
    // with it.
    setColumnCount(writable ? badge + 1 : badge);
    // One title per Column value in enum order; the button column's title is empty.
    const QString titles[] = { QStringLiteral("Nr."), QStringLiteral("Name"),
        QStringLiteral("Anmeldename"), QStringLiteral("Status"), QStringLiteral("seit"),
        QStringLiteral("Heute"), QStringLiteral("Überstunden"), QString() };
    for (int column = 0; column < columnCount(); ++column) {
        auto *title = new QTableWidgetItem(titles[column]);
        // Number, today and overtime hold figures, so their headers are right-aligned like their
        // cells.
        const bool numeric = column == number || column == today || column == overtime;
        title->setTextAlignment(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
        if (column == number)
            title->setToolTip(QStringLiteral("Personalnummer"));
        setHorizontalHeaderItem(column, title);
    }
    // Redraws the arrow from the stored roster order after the header items are replaced.
    _showSortArrow();
}

// Numeric cells are right-aligned so the digits line up; setItem takes ownership of the returned
// item.
QTableWidgetItem *EmployeeTable::_cell(const QString &text, bool numeric) const
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

void EmployeeTable::showRows(const QList<EmployeeSummary> &rows, const EmployeeRoster &roster)
{
    // Stores the roster's order so every later arrow redraw, including the one after a header
    // click, shows it.
    _sortColumn = roster.sortColumn();
    _ascending = roster.ascending();
    clearContents();
    setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const EmployeeSummary &employee = rows.at(row);
        QTableWidgetItem *numberCell = _cell(QString::number(employee.persnr()), true);
        // Copies the table's own font so that only the weight of the staff number differs.
        QFont bold = font();
        bold.setBold(true);
        numberCell->setFont(bold);
        setItem(row, number, numberCell);
        setItem(row, name, _cell(employee.fullName(), false));
        setItem(row, loginName, _cell(employee.username(), false));
        // Without a known status, only the status cell gets a placeholder, and the lastStamp,
        // today and overtime cells stay empty.
        const std::optional<UserStatus> known = roster.status(employee.userNr());
        if (known) {
            auto *presence = new PresenceBadge(true);
            presence->setStatus(known, {});
            setCellWidget(row, status, inCell(presence));
            setItem(row, lastStamp, _cell(EmployeeCells::lastStampText(*known), false));
            setItem(row, today, _cell(EmployeeCells::todayText(*known), true));
            QTableWidgetItem *balance = _cell(EmployeeCells::overtimeText(*known), true);
            // The balance colour is derived from the status and this widget.
            balance->setForeground(EmployeeCells::overtimeColour(this, *known));
            setItem(row, overtime, balance);
        } else {
            setItem(row, status, _cell(QStringLiteral("…"), false));
        }
        // Buttons are added only while writable, which is exactly when the badge column exists.
        if (_writable) {
            QPushButton *write
                = OverlayDialog::actionButton(QStringLiteral("NFC-Token beschreiben"),
                    QStringLiteral("writeBadge_%1").arg(employee.persnr()), QStringLiteral("text"));
            // Copies the number into the lambda so each button reports the employee of its own
            // row.
            const QString userNr = employee.userNr();
            connect(write, &QPushButton::clicked, this,
                [this, userNr] { Q_EMIT writeRequested(userNr); });
            setCellWidget(row, badge, inCell(write));
        }
    }
    // Shows the order that was just read from the roster.
    _showSortArrow();
}

void EmployeeTable::_showSortArrow()
{
    // columnOf turns the stored sort key back into its table column.
    horizontalHeader()->setSortIndicator(
        columnOf(_sortColumn), _ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

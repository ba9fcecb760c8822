/*
 * Lays out the status line as a row of selectable labels with a sunken separator before each one
 * but the alias. The row, held and total setters only store their value and call Show, which
 * rebuilds those labels' texts from the stored fields. The alias and table setters write their
 * labels directly. An unknown total shows totalNote_, which SetTotal clears, so SetCounting and
 * SetCountFailed set the note and tip after calling it. Text joins what the labels show with " |
 * ".
 */
#include "demo/StatusLine.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include "platform/data/RowTotalText.h"

namespace strandix {

namespace {

// Each part is a label the person can select text from with the mouse; its description names what
// the shown value means.
QLabel* Part(const char* name, const QString& what, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  // Read out by its text; what the text is about comes with it.
  label->setAccessibleDescription(what);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Groups digits by the system locale, so 12345 reads "12,345" under an English locale.
QString Number(qint64 n) { return QLocale::system().toString(n); }

}  // namespace

// The constructor ends with Show so the labels hold their placeholders ("No database", "No row",
// "0 held") before any setter is called.
TStatusLine::TStatusLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatusLine"));
  setAccessibleName(QStringLiteral("Status"));
  alias_ = Part("StatusAlias", QStringLiteral("Alias"), this);
  table_ = Part("StatusTable", QStringLiteral("Table"), this);
  row_ = Part("StatusRow", QStringLiteral("Current row"), this);
  held_ = Part("StatusHeld", QStringLiteral("Rows held"), this);
  held_->setToolTip(
      QStringLiteral("Rows read from the database and held now; others are read when wanted."));
  total_ = Part("StatusTotal", QStringLiteral("Rows in all"), this);
  kept_ = Part("StatusKept", QStringLiteral("Rows kept"), this);
  kept_->setText(QStringLiteral("all rows kept"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(8);
  QLabel* parts[] = {alias_, table_, row_, held_, total_, kept_};
  // The last separator made stands before kept_, so keptSeparator_ ends as that one and is shown
  // and hidden together with it.
  for (QLabel* p : parts) {
    if (p != alias_) {
      QFrame* separator = Separator(this);
      layout->addWidget(separator);
      keptSeparator_ = separator;
    }
    layout->addWidget(p);
  }
  // Must follow the loop: SetRowsKept uses keptSeparator_, which the loop assigns.
  SetRowsKept(false);
  layout->addStretch(1);
  Show();
}

void TStatusLine::SetAlias(const QString& alias) {
  alias_->setText(alias.isEmpty() ? QStringLiteral("No database") : alias);
}

void TStatusLine::SetTable(const QString& table) {
  table_->setText(table.isEmpty() ? QStringLiteral("No table") : table);
}

void TStatusLine::SetRow(int row) {
  rowNumber_ = row;
  Show();
}

void TStatusLine::SetHeld(int held) {
  heldRows_ = held;
  Show();
}

void TStatusLine::SetTotal(std::optional<qint64> total) {
  totalRows_ = total;
  totalNote_.clear();
  total_->setToolTip(QString());
  Show();
}

void TStatusLine::SetCounting() {
  // SetTotal clears the note and the tip, so the note is set only after it.
  SetTotal(std::nullopt);
  totalNote_ = RowTotalText(TTotalState::Counting);
  Show();
}

void TStatusLine::SetCountFailed(const QString& message) {
  SetTotal(std::nullopt);
  totalNote_ = RowTotalText(TTotalState::Failed);
  // The tip is set after SetTotal has cleared it, so the failure message stays on the total's
  // label.
  total_->setToolTip(message);
  Show();
}

void TStatusLine::SetRowsKept(bool all, const QString& why) {
  kept_->setVisible(all);
  keptSeparator_->setVisible(all);
  kept_->setToolTip(all ? why : QString());
}

// The alias label is left as it is; the table falls back to "No table" and the counts to zero.
void TStatusLine::ClearRows() {
  SetRowsKept(false);
  SetTable(QString());
  rowNumber_ = 0;
  heldRows_ = 0;
  totalRows_.reset();
  totalNote_.clear();
  total_->setToolTip(QString());
  Show();
}

void TStatusLine::Show() {
  if (alias_->text().isEmpty()) SetAlias(QString());
  if (table_->text().isEmpty()) SetTable(QString());
  // Row 7 reads "Row 7"; -1 and -2 read their own notes; 0 and any other negative read "No row".
  row_->setText(rowNumber_ > 0                  ? QStringLiteral("Row %1").arg(Number(rowNumber_))
                : rowNumber_ == kRowBeingPlaced ? QStringLiteral("Row (its place being counted)")
                : rowNumber_ == kRowNotPlaced   ? QStringLiteral("Row (its place not known)")
                                                : QStringLiteral("No row"));
  held_->setText(QStringLiteral("%1 held").arg(Number(heldRows_)));
  if (totalRows_)
    total_->setText(RowTotalText(TTotalState::Known, *totalRows_));
  else
    total_->setText(totalNote_.isEmpty() ? RowTotalText(TTotalState::NotKnown) : totalNote_);
}

QString TStatusLine::Text() const {
  QStringList parts{alias_->text(), table_->text(), row_->text(), held_->text(), total_->text()};
  // isHidden rather than isVisible, so the kept part counts once SetRowsKept shows it, even while
  // the window is not on screen.
  if (!kept_->isHidden()) parts << kept_->text();
  return parts.join(QStringLiteral(" | "));
}

}  // namespace strandix

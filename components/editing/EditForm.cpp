#include "components/editing/EditForm.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include "components/compose/NodeKeys.h"
#include "components/editing/LookupSection.h"
#include "components/model/FieldTypes.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/seam/Dialogs.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

constexpr int kFirstRow = 10;
constexpr int kRowStep = 38;
constexpr int kValueLeft = 160;
constexpr int kWidthPerUnit = 17;
const char* const kRefusedStyle = "background: #ffd8d8;";

// Whether links are those the navigation followed: their values are fixed
// by the origin record, so the reference gets no section.
bool IsOriginLink(const TStrandix& view, const TMasterLinkNode* links) {
  const QList<TNodeOrigin>& origins = view.NavigationOrigin().Origins;
  if (origins.isEmpty()) return false;
  int i = 0;
  for (const TMasterLinkNode* l = links; l; l = l->Next, ++i)
    if (i >= origins.size() || origins[i].DepField != l->DepField) return false;
  return i == origins.size();
}

// The last reference of the table, among those not yet given a section,
// that links field; a field shared by several references gets a section
// for each, the last first.
TMasterTableNode* NextMasterOfField(const TStrandix& view, const TDepTableNode* table,
                                    const TDepFieldNode* field,
                                    const QSet<const TMasterTableNode*>& done) {
  TMasterTableNode* found = nullptr;
  for (TMasterTableNode* m = table->MasterTables; m; m = m->Next) {
    if (done.contains(m) || IsOriginLink(view, m->Links)) continue;
    for (const TMasterLinkNode* l = m->Links; l; l = l->Next)
      if (l->DepField == field->FieldName) found = m;
  }
  return found;
}

}  // namespace

TEditForm::TEditForm(TStrandix& view, TEditMode mode, const QString& caption)
    : QDialog(nullptr), mode_(mode) {
  setObjectName(QStringLiteral("EditForm"));
  setWindowTitle(caption);
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The form has no buttons: its menu says OK and Cancel, as the other
  // forms of the program do not, so that Enter in a text box closes nothing.
  auto* menu = new QMenuBar(this);
  okItem_ = menu->addAction(QStringLiteral("&Ok"));
  okItem_->setObjectName(QStringLiteral("MenuItemOK"));
  cancelItem_ = menu->addAction(QStringLiteral("&Cancel"));
  cancelItem_->setObjectName(QStringLiteral("MenuItemCancel"));
  layout->setMenuBar(menu);
  connect(okItem_, &QAction::triggered, this, Guarded([this] { Accept(); }));
  connect(cancelItem_, &QAction::triggered, this, Guarded([this] { done(mrCancel); }));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("EditFormScroll"));
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("EditFormPage"));
  scroll_->setWidget(page_);
  scroll_->setWidgetResizable(false);
  layout->addWidget(scroll_);
  // Shown maximised; without a window manager to do that, as large.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    resize(screen->availableGeometry().size() * 0.95);
  Build(view);
}

void TEditForm::Build(TStrandix& view) {
  TDepTableNode* table = view.Table();
  // A mark left set by a form whose building failed (and kept in the
  // structure cache) must not hide a section: the marks of this form are
  // its own.
  for (TMasterTableNode* m = table->MasterTables; m; m = m->Next) m->AlreadyDone = false;
  QSet<const TMasterTableNode*> done;
  int y = kFirstRow;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
    if (f->FieldType == ftAutoInc) continue;  // the server gives its value
    if (f->ForeignKey) {
      // A foreign-key field never gets a plain row, even without a section.
      while (TMasterTableNode* m = NextMasterOfField(view, table, f, done)) {
        done.insert(m);
        auto* section = new TLookupSection(view, m, page_, y, mode_ == TEditMode::Update);
        section->setParent(this);
        sections_ << section;
        y += section->Height();
      }
      continue;
    }
    const int column =
        view.ColumnPosition(FieldKey(AliasText(1 + view.Lists().AliasOffset), f->FieldName));
    if (column < 0 || !view.Fields(column)->Visible() || !IsNonBlobType(f->FieldType)) continue;
    AddFieldRow(view, f, y);
    y += kRowStep;
  }
  pageHeight_ = y;
  page_->resize(800, pageHeight_);
}

void TEditForm::AddFieldRow(TStrandix& view, const TDepFieldNode* f, int y) {
  auto* label = new QLabel(f->FieldLabel.isEmpty() ? f->FieldName : f->FieldLabel, page_);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->move(10, y);
  TFieldRow row;
  row.field = f;
  const bool update = mode_ == TEditMode::Update;
  const TField* current = nullptr;
  if (update)
    current = view.Fields(
        view.ColumnPosition(FieldKey(AliasText(1 + view.Lists().AliasOffset), f->FieldName)));
  if (f->FieldType == ftBoolean) {
    auto* box = new QCheckBox(page_);
    box->setObjectName(f->FieldName);
    box->setAccessibleName(label->text());
    box->move(kValueLeft, y);
    box->resize(20, 20);
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    if (update && !current->IsNull())
      box->setCheckState(current->AsVariant().toBool() ? Qt::Checked : Qt::Unchecked);
    row.box = box;
    row.initialText = RowText(row);
    // A required field, once set, cannot become null again.
    connect(box, &QCheckBox::clicked, this, Guarded([this, box, required = f->Required] {
              for (TFieldRow& r : rows_)
                if (r.box == box) r.boxTouched = true;
              if (required && box->checkState() == Qt::PartiallyChecked)
                box->setCheckState(Qt::Checked);
              if (required) box->setTristate(false);
            }));
    if (f->Required && !update) {
      auto* notNull = new QLabel(QStringLiteral("(not null)"), page_);
      notNull->move(190, y);
    }
  } else {
    auto* edit = new QLineEdit(page_);
    edit->setObjectName(f->FieldName);
    edit->setAccessibleName(label->text());
    edit->move(kValueLeft, y);
    edit->resize(qMin(600, qMax(40, f->Width * kWidthPerUnit)), 22);
    if (update) edit->setText(current->IsNull() ? QString() : current->AsString());
    edit->setModified(false);
    row.edit = edit;
    row.initialText = edit->text();
    connect(edit, &QLineEdit::textEdited, this,
            Guarded([edit] { edit->setStyleSheet(QString()); }));
    if (f->Required) {
      auto* notNull = new QLabel(QStringLiteral("(not null)"), page_);
      notNull->setObjectName(f->FieldName + QStringLiteral("NotNull"));
      notNull->move(edit->width() + 170, y);
    }
  }
  rows_ << row;
}

QString TEditForm::RowText(const TFieldRow& row) {
  if (row.edit) return row.edit->text();
  if (!row.box) return QString();
  switch (row.box->checkState()) {
    case Qt::Checked:
      return QStringLiteral("True");
    case Qt::Unchecked:
      return QStringLiteral("False");
    default:
      return QString();
  }
}

bool TEditForm::RowChanged(const TFieldRow& row) {
  if (row.edit) return row.edit->isModified() && row.edit->text() != row.initialText;
  return row.boxTouched && RowText(row) != row.initialText;
}

void TEditForm::MarkRefused(QWidget* control, const QString& why) {
  if (!control) return;
  control->setStyleSheet(QLatin1String(kRefusedStyle));
  control->setToolTip(why);
  control->setFocus();
  scroll_->ensureWidgetVisible(control);
}

void TEditForm::ClearMarks() {
  QList<QWidget*> marked;
  for (const TFieldRow& r : rows_) marked << (r.edit ? static_cast<QWidget*>(r.edit) : r.box);
  for (const TLookupSection* s : sections_) marked << s->Grid();
  for (QWidget* control : marked) {
    control->setStyleSheet(QString());
    control->setToolTip(QString());
  }
}

void TEditForm::Accept() {
  if (!OnAccept || OnAccept()) done(mrOk);
}

void TEditForm::reject() { done(mrCancel); }

void TEditForm::done(int result) {
  for (TLookupSection* s : sections_)
    if (s->LookupView()) s->LookupView()->CloseContentWindows();
  QDialog::done(result);
}

void TEditForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The form's own width: the scroll area's viewport is laid out later.
  const int width = qMax(400, event->size().width() - 24);
  page_->resize(width, pageHeight_);
  for (const TFieldRow& r : rows_) {
    if (!r.edit) continue;
    r.edit->resize(qMax(40, qMin(width - 190, r.field->Width * kWidthPerUnit)), r.edit->height());
    if (auto* notNull = page_->findChild<QLabel*>(r.field->FieldName + QStringLiteral("NotNull")))
      notNull->move(r.edit->width() + 170, notNull->y());
  }
  for (TLookupSection* s : sections_) {
    s->Grid()->resize(qMax(200, width - 50), s->Grid()->height());
  }
}

}  // namespace strandix

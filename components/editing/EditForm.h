// The record edit form of a view: a row per editable field of the view's
// table (a text box, or a three-state box for a Boolean) and a master
// section per foreign key (LookupSection.h). The form writes nothing
// itself: OK asks its OnAccept, which checks what was typed, runs the
// statement and says whether the form may close; a refused value or a
// server's refusal keeps the form open with what the person typed.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace strandix {

class TLookupSection;
class TStrandix;
struct TDepFieldNode;

enum class TEditMode { Insert, Update };

// A plain field's row: its text box or its check box.
struct TFieldRow {
  const TDepFieldNode* field = nullptr;
  QLineEdit* edit = nullptr;
  QCheckBox* box = nullptr;
  QString initialText;  // the value shown at the start ("" for null)
  bool boxTouched = false;
};

class TEditForm : public QDialog {
  Q_OBJECT
 public:
  TEditForm(TStrandix& view, TEditMode mode, const QString& caption);

  TEditMode Mode() const { return mode_; }
  const QList<TFieldRow>& FieldRows() const { return rows_; }
  const QList<TLookupSection*>& Sections() const { return sections_; }
  QAction* OkItem() const { return okItem_; }
  QAction* CancelItem() const { return cancelItem_; }
  // The text a row gives: a text box's text, or "True", "False" or "" (null)
  // for a check box.
  static QString RowText(const TFieldRow& row);
  // Whether the person changed the row: typed into it and left other text
  // than it showed, or clicked its box into another state.
  static bool RowChanged(const TFieldRow& row);
  // Marks a row's control as refused, with why, and puts the focus there.
  void MarkRefused(QWidget* control, const QString& why);
  void ClearMarks();

  // OK's work; true lets the form close with OK.
  std::function<bool()> OnAccept;

  void reject() override;
  // The master grids' content windows end with the form, saving first.
  void done(int result) override;

 private:
  void Build(TStrandix& view);
  void AddFieldRow(TStrandix& view, const TDepFieldNode* field, int y);
  void Accept();
  void resizeEvent(QResizeEvent* event) override;

  TEditMode mode_;
  QScrollArea* scroll_ = nullptr;
  QWidget* page_ = nullptr;
  QAction* okItem_ = nullptr;
  QAction* cancelItem_ = nullptr;
  QList<TFieldRow> rows_;
  QList<TLookupSection*> sections_;
  int pageHeight_ = 0;
};

}  // namespace strandix

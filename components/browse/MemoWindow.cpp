#include "components/browse/MemoWindow.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "components/model/StrandixError.h"
#include "platform/errors/MessageError.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {
constexpr qsizetype kLongestWrappedLine = 20000;
}  // namespace

QString UnsavedMemoQuestion(const QString& fieldName, const QString& why) {
  return QStringLiteral("The change to %1 could not be saved:").arg(fieldName) + LineBreak + why +
         LineBreak + QStringLiteral("Close the window and lose the change?");
}

TMemoWindow::TMemoWindow(QWidget* over, const QString& caption, int fieldIndex)
    : TContentWindow(over, caption, fieldIndex), editor_(new QPlainTextEdit(this)) {
  editor_->setObjectName(QStringLiteral("MemoEditor"));
  // A screen reader names the text by its field, as the caption does.
  editor_->setAccessibleName(caption);
  Layout()->insertWidget(0, editor_, 1);
  resize(480, 360);
}

void TMemoWindow::SetText(const QString& text, const QString& readOnlyReason) {
  // Wrapping one paragraph of a megabyte takes the editor minutes: such a
  // text is shown unwrapped, with a scroll bar, and opens at once.
  qsizetype longest = 0;
  for (qsizetype from = 0; from < text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = text.size();
    longest = qMax(longest, end - from);
    from = end + 1;
  }
  const bool longParagraph = longest > kLongestWrappedLine;
  editor_->setLineWrapMode(longParagraph ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  // The editor lays out a changed paragraph whole, at every keystroke:
  // for such a paragraph, glyphs are not shaped where the script does not
  // need it (kerning and ligatures of Latin text), which is most of that
  // work. Scripts that need shaping are shaped all the same.
  QFont font = editor_->font();
  font.setStyleStrategy(longParagraph ? QFont::PreferNoShaping : QFont::PreferDefault);
  editor_->setFont(font);
  editor_->setPlainText(text);
  editor_->document()->setModified(false);
  editor_->setReadOnly(!readOnlyReason.isEmpty());
  SetNote(readOnlyReason);
}

QString TMemoWindow::Text() const { return editor_->toPlainText(); }

bool TMemoWindow::Modified() const {
  return !editor_->isReadOnly() && editor_->document()->isModified();
}

bool TMemoWindow::Finish(bool viewClosing) {
  if (Detached() || !Modified() || !OnSave) return true;
  QString why;
  try {
    OnSave(Text());
    editor_->document()->setModified(false);
    return true;
  } catch (const EAbort&) {
    why = QStringLiteral("Saving was cancelled.");
  } catch (const EMessageError& e) {
    why = e.Message();
  }
  if (Dialogs().messageDlg(UnsavedMemoQuestion(windowTitle(), why), TMsgDlgType::mtError,
                           mbYes | mbNo) == mrYes)
    return true;
  if (viewClosing)
    Detach(QStringLiteral("Not saved: %1 ").arg(why) +
           QStringLiteral("The rows this text belongs to are no longer shown: copy the text "
                          "before you close the window."));
  return false;
}

void TMemoWindow::Detach(const QString& why) {
  TContentWindow::Detach(why);
  editor_->setReadOnly(true);
}

}  // namespace strandix

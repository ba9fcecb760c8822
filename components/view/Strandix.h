// TStrandix: the published view. It adds the grid's popup menu, the
// navigation state whose history "&Previous" walks back, and the settings
// of the record edit form.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QStringList>

#include "components/view/View.h"

namespace strandix {

class TStrandix : public TView {
  Q_OBJECT
 public:
  explicit TStrandix(QObject* owner = nullptr);
  ~TStrandix() override;

  void SetTableName(const QString& value) override;

  // The menu the view fills with its own entries (not owned).
  QMenu* PopupMenu() const { return popupMenu_.data(); }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  // The most rows a master-table grid of the record edit form shows at once.
  int NRecordsAdd() const { return nRecordsAdd_; }
  void SetNRecordsAdd(int value) { nRecordsAdd_ = value; }
  // One caption per navigation step, for the main window's memo.
  const QStringList& HistoryCaptions() const { return historyCaptions_; }

  // Set by a navigation step just before it changes the table: the change
  // keeps the navigation state.
  bool Navigating = false;

 protected:
  // Drops the history, its captions and the navigation origin.
  virtual void ResetNavigation();

 private:
  QPointer<QMenu> popupMenu_;
  int nRecordsAdd_ = 10;
  QStringList historyCaptions_;
};

}  // namespace strandix

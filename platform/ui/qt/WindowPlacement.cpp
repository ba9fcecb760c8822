/*
 * Keeps each window's saveGeometry() bytes as Base64 text, one registry value per name under a
 * single key. Store errors become store notices, not exceptions.
 */
#include "platform/ui/qt/WindowPlacement.h"

#include <QByteArray>
#include <QWidget>

#include "platform/store/Registry.h"
#include "platform/store/StoreNotices.h"

namespace strandix {

namespace {
const QString kWindowsKey = QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix\\Windows");
}

bool RestorePlacement(QWidget* window, const QString& name) {
  QByteArray kept;
  try {
    TRegistry store;
    // Opening with false creates nothing, so a missing key or value returns false without writing.
    if (!store.OpenKey(kWindowsKey, false) || !store.ValueExists(name)) return false;
    kept = QByteArray::fromBase64(store.ReadString(name).toLatin1());
  } catch (const ERegistryException& e) {
    PostStoreNotice(e.Message());
    return false;
  }
  // Qt checks that the window lands on a screen there is now.
  return !kept.isEmpty() && window->restoreGeometry(kept);
}

void SavePlacement(const QWidget* window, const QString& name) {
  try {
    TRegistry store;
    // A read-only store is left alone silently.
    if (store.ReadOnly()) return;  // said once, when the store was opened
    store.OpenKey(kWindowsKey, true);
    store.WriteString(name, QString::fromLatin1(window->saveGeometry().toBase64()));
    // The write is kept only once Commit succeeds.
    store.Commit();
  } catch (const ERegistryException& e) {
    PostStoreNotice(QStringLiteral("The place of the window could not be kept: ") + e.Message());
  }
}

}  // namespace strandix

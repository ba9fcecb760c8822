/*
 * begin pushes the wait cursor and end pops it, so calls must pair; nested pairs stack.
 */
#include "platform/ui/qt/QtWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace strandix {

void QtWaitCursor::begin() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void QtWaitCursor::end() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace strandix

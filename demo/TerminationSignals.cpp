#include "demo/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

#include "platform/seam/ShowException.h"

namespace strandix {

namespace {

// A signal handler may do almost nothing: it writes one byte to a socket,
// and the event loop, which watches the other end, does the closing.
int signalSockets[2] = {-1, -1};

extern "C" void NoteTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
  errno = saved;
}

}  // namespace

void CloseAsQuitDoes() {
  // The main window first: its close keeps what it keeps at Quit and puts
  // away the windows that go with it (a view's tree window), which closed
  // by themselves would say the person turned them off. Windows left
  // standing alone after it (a memo kept with text not saved) are closed
  // next; the windows of a running command go with the event loops quit
  // after it.
  const auto closeVisible = [](bool mainWindows) {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && !window->parentWidget() &&
          bool(qobject_cast<QMainWindow*>(window)) == mainWindows)
        window->close();
  };
  closeVisible(true);
  closeVisible(false);
  QCoreApplication::quit();
}

void CloseOnTerminationSignals() {
  if (signalSockets[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0) {
    qWarning("The program cannot watch for the end of the session: %s", strerror(errno));
    return;
  }
  auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, Guarded([] {
                     char byte = 0;
                     [[maybe_unused]] const ssize_t read = ::read(signalSockets[1], &byte, 1);
                     CloseAsQuitDoes();
                   }));
  struct sigaction action = {};
  action.sa_handler = NoteTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace strandix

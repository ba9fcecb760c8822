// strandix: the command-line companion of the browser, for scripts and
// checks. Uses the same components as the program, and so the same cache.
// Exit status: 0 success, 1 an error (message on standard error), 2 a
// usage error.
#include <QCoreApplication>
#include <QTextStream>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/engine/Activity.h"
#include "platform/errors/MessageError.h"
#include "platform/version/Version.h"
#include "tools/demo-db/DemoFirstUse.h"
#include "tools/strandix/Commands.h"

namespace {

using strandix::cli::TCliCommand;

// The manual page is made from this text and each command's help at build
// time (tools/strandix/man-page.sh): write it for both.
void PrintUsage(QTextStream& to) {
  to << "usage: strandix [--verbose] [--timeout SECONDS] COMMAND [ARGS]\n"
        "       strandix COMMAND --help\n"
        "       strandix --version\n"
        "commands:\n";
  for (const auto& c : strandix::cli::Commands()) to << "  " << c.usage << "\n";
  to << "options:\n"
        "  --verbose          timings and sources on standard error\n"
        "  --timeout SECONDS  ends the command after SECONDS, saying what it waited for\n"
        "  --help             this text, or a command's own with the command\n"
        "  --version          the program's version\n"
        "files:\n"
        "  ~/.config/strandix/aliases.conf  the aliases, one INI section each (or\n"
        "      $STRANDIX_ALIASES; ~/.config is $XDG_CONFIG_HOME when set)\n"
        "  ~/.config/strandix/registry.sqlite  the kept structures and trees (or\n"
        "      $STRANDIX_REGISTRY)\n"
        "  ~/.local/share/strandix/demo.sqlite  the database of the DEMO alias, created\n"
        "      on first use (or $STRANDIX_DEMO_DB; ~/.local/share is $XDG_DATA_HOME)\n"
        "exit status:\n"
        "  0  success\n"
        "  1  an error; its message is on standard error\n"
        "  2  a usage error\n";
}

void PrintCommandHelp(const TCliCommand& command, QTextStream& to) {
  to << "usage: strandix " << command.usage << "\n\n" << command.help << "\n";
}

bool IsHelp(const QString& arg) {
  return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

int Run(const TCliCommand& command, const QStringList& args, strandix::cli::TCliContext& context) {
  QTextStream& err = context.err;
  try {
    return command.run(args, context);
  } catch (const strandix::EMessageError& e) {
    err << "strandix: " << e.Message() << "\n";
  } catch (const std::exception& e) {
    err << "strandix: " << e.what() << "\n";
  }
  return 1;
}

// Ends the process when the command has run longer than its time limit,
// saying what it was waiting for. A blocked client call cannot be unwound
// from outside, so the process goes without its usual clean-up: nothing of
// it is half written (the store writes in transactions).
class TTimeLimit {
 public:
  explicit TTimeLimit(int seconds) {
    if (seconds <= 0) return;
    watcher_ = std::thread([this, seconds] {
      std::unique_lock lock(mutex_);
      if (done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) return;
      const QString what = strandix::TWaitingFor::Current();
      const QByteArray text =
          QStringLiteral("strandix: timed out after %1 s (--timeout)%2\n")
              .arg(seconds)
              .arg(what.isEmpty() ? QString() : QStringLiteral(" waiting for ") + what)
              .toUtf8();
      std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
      std::fflush(stderr);
      std::fflush(stdout);
      std::_Exit(1);
    });
  }
  ~TTimeLimit() {
    if (!watcher_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    watcher_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watcher_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(QString::fromLatin1(strandix::kStrandixVersion));
  strandix::InstallDemoMaker();
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments().mid(1);
  strandix::cli::TCliContext context{false, out, err};
  if (args.removeAll(QStringLiteral("--verbose")) > 0) context.verbose = true;
  int timeLimit = 0;
  if (const qsizetype at = args.indexOf(QStringLiteral("--timeout")); at >= 0) {
    bool ok = false;
    timeLimit = at + 1 < args.size() ? args[at + 1].toInt(&ok) : 0;
    if (!ok || timeLimit <= 0) {
      err << "strandix: --timeout takes a whole number of seconds above 0\n";
      return 2;
    }
    args.remove(at, 2);
  }
  const TTimeLimit limit(timeLimit);
  if (args.isEmpty()) {
    PrintUsage(err);
    return 2;
  }
  const QString name = args.takeFirst();
  if (name == QLatin1String("--version") && args.isEmpty()) {
    out << "strandix " << strandix::kStrandixVersion << "\n";
    return 0;
  }
  if (IsHelp(name) || name == QLatin1String("help")) {
    if (args.isEmpty()) {
      PrintUsage(out);
      return 0;
    }
    if (const TCliCommand* command = strandix::cli::CommandNamed(args.first());
        command && args.size() == 1) {
      PrintCommandHelp(*command, out);
      return 0;
    }
    err << "strandix: no help for '" << args.join(QLatin1Char(' ')) << "'\n";
    PrintUsage(err);
    return 2;
  }
  const TCliCommand* command = strandix::cli::CommandNamed(name);
  if (!command) {
    err << "strandix: unknown command '" << name << "'\n";
    PrintUsage(err);
    return 2;
  }
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    PrintCommandHelp(*command, out);
    return 0;
  }
  return Run(*command, args, context);
}

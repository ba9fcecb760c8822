// strandix: the command-line companion of the browser, for scripts and
// checks. Uses the same components as the program, and so the same cache.
// Exit status: 0 success, 1 an error (message on standard error), 2 a
// usage error.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "components/model/StrandixError.h"
#include "platform/engine/EngineErrors.h"
#include "platform/store/Registry.h"
#include "tools/strandix/Commands.h"

namespace {

using strandix::cli::TCliCommand;

void PrintUsage(QTextStream& to) {
  to << "usage: strandix [--verbose] COMMAND [ARGS]\n"
        "       strandix COMMAND --help\n"
        "commands:\n";
  for (const auto& c : strandix::cli::Commands()) to << "  " << c.usage << "\n";
  to << "options:\n"
        "  --verbose  timings and sources on standard error\n"
        "  --help     this text, or a command's own with the command\n";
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
  } catch (const strandix::EStrandixError& e) {
    err << "strandix: " << e.Message() << "\n";
  } catch (const strandix::EDatabaseError& e) {
    err << "strandix: " << e.Message() << "\n";
  } catch (const strandix::ERegistryException& e) {
    err << "strandix: " << e.Message() << "\n";
  } catch (const std::exception& e) {
    err << "strandix: " << e.what() << "\n";
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments().mid(1);
  strandix::cli::TCliContext context{false, out, err};
  if (args.removeAll(QStringLiteral("--verbose")) > 0) context.verbose = true;
  if (args.isEmpty()) {
    PrintUsage(err);
    return 2;
  }
  const QString name = args.takeFirst();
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

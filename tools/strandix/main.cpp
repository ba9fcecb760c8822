// strandix: the command-line companion of the browser, for scripts and
// checks. Uses the same components as the program, and so the same cache.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "components/model/StrandixError.h"
#include "platform/engine/EngineErrors.h"
#include "platform/store/Registry.h"
#include "tools/strandix/Commands.h"

namespace {

void PrintUsage(QTextStream& err) {
  err << "usage: strandix [--verbose] COMMAND [ARGS]\ncommands:\n";
  for (const auto& c : strandix::cli::Commands()) err << "  " << c.usage << "\n";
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
  for (const auto& c : strandix::cli::Commands()) {
    if (name != QLatin1String(c.name)) continue;
    try {
      return c.run(args, context);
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
  err << "strandix: unknown command '" << name << "'\n";
  PrintUsage(err);
  return 2;
}

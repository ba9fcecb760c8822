/*
 * Builds the About text as lines joined by "\n": the version, one line per client library, then
 * the native paths of the alias file, the store and the demo database. The dialog splits that text
 * again. The first line becomes a bold title and the rest goes to a label that shows plain,
 * selectable text.
 */
#include "demo/AboutBox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/engine/ClientLibraries.h"
#include "platform/engine/Session.h"
#include "platform/store/Registry.h"
#include "platform/version/Version.h"

namespace strandix {

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QString TAboutBox::AboutText() {
  QStringList lines;
  lines << QStringLiteral("Strandix %1").arg(QString::fromLatin1(kStrandixVersion))
        << QStringLiteral("A database browser: tables with their master rows joined in.")
        << QString() << QStringLiteral("Client libraries:");
  for (const TClientLibrary& library : ClientLibraries())
    lines << QStringLiteral("  %1: %2").arg(library.engine, library.version);
  lines << QString() << QStringLiteral("Files:")
        << QStringLiteral("  Aliases: %1").arg(QDir::toNativeSeparators(AliasFilePath()))
        << QStringLiteral("  Store: %1").arg(QDir::toNativeSeparators(TRegistry::DefaultFilePath()))
        << QStringLiteral("  Demo database: %1").arg(QDir::toNativeSeparators(DemoDatabasePath()));
  // No "\n" at the end, so the constructor's split gives one entry per line, with the version line
  // always first.
  return lines.join(QLatin1Char('\n'));
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Strandix"));
  auto* layout = new QVBoxLayout(this);
  const QStringList lines = AboutText().split(QLatin1Char('\n'));
  // Only the title is rich text, because of the <b> tag, so its text goes through Escaped. The
  // body label is set to plain text below, so a path with "<" or "&" is shown as written.
  auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(Escaped(lines.first())), this);
  title->setObjectName(QStringLiteral("AboutTitle"));
  layout->addWidget(title);
  // The paths are there to be copied into a terminal or a report.
  auto* body = new QLabel(lines.mid(1).join(QLatin1Char('\n')), this);
  body->setObjectName(QStringLiteral("AboutText"));
  // Plain text is set explicitly so that Qt's guess at rich text never turns part of a path into
  // markup.
  body->setTextFormat(Qt::PlainText);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(body);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The box holds Ok alone, and it closes the dialog through accept.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace strandix

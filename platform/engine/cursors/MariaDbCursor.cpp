// QMYSQL stores every result whole in memory before the first row. A cursor
// on MariaDB therefore reads through libmariadb on a connection of its own
// with mysql_use_result: rows come off the socket as the caller fetches
// them. Closing early cancels the connection instead of reading the rest.
#include <mysql.h>

#include <QSqlDatabase>

#include "platform/engine/Cancel.h"
#include "platform/engine/ConnectTimeout.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/MariaDbValues.h"

namespace strandix {

namespace {

// "UNIX_SOCKET=/path" among QMYSQL's connect options.
QByteArray unixSocket(const QString& options) {
  for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = option.section(QLatin1Char('='), 0, 0).trimmed();
    if (name.compare(QLatin1String("UNIX_SOCKET"), Qt::CaseInsensitive) == 0)
      return option.section(QLatin1Char('='), 1).trimmed().toUtf8();
  }
  return {};
}

// A value as a literal of the statement's text. libmariadb's prepared
// statements answer in the binary protocol, which the streaming read here
// does not speak; so the values are written into the text, escaped by the
// client library for the connection's character set and backslash mode.
QByteArray LiteralOf(MYSQL* conn, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QByteArrayLiteral("NULL");
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return QByteArray::number(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
      return "X'" + value.toByteArray().toHex() + "'";
    default:
      break;
  }
  const QByteArray text = value.toString().toUtf8();
  QByteArray escaped(text.size() * 2 + 1, '\0');
  const unsigned long length =
      mysql_real_escape_string(conn, escaped.data(), text.constData(), text.size());
  escaped.truncate(qsizetype(length));
  return '\'' + escaped + '\'';
}

// sql with each ? marker outside quotes and comments replaced by the next
// value's literal.
QByteArray WithValues(MYSQL* conn, const QString& sql, const QVariantList& values) {
  const QByteArray text = sql.toUtf8();
  if (values.isEmpty()) return text;
  QByteArray out;
  out.reserve(text.size() + 32 * values.size());
  int next = 0;
  char quote = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      out += c;
      if (c == '\\' && quote != '`' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '-' && text.mid(i, 3) == "-- ") {
      const qsizetype end = text.indexOf('\n', i);
      const qsizetype stop = end < 0 ? text.size() : end;
      out += text.mid(i, stop - i);
      i = stop - 1;
      continue;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const qsizetype end = text.indexOf("*/", i + 2);
      const qsizetype stop = end < 0 ? text.size() : end + 2;
      out += text.mid(i, stop - i);
      i = stop - 1;
      continue;
    } else if (c == '?' && next < values.size()) {
      out += LiteralOf(conn, values[next++]);
      continue;
    }
    out += c;
  }
  return out;
}

class TMariaDbCursor : public TCursor {
 public:
  TMariaDbCursor(QSqlDatabase& db, const QString& sql, const QVariantList& bindings,
                 const QString& label)
      : label_(label) {
    conn_ = mysql_init(nullptr);
    if (!conn_) throw EDBEngineError(QStringLiteral("Query failed (%1): out of memory").arg(label));
    mysql_options(conn_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (const unsigned timeout = unsigned(MariaDbConnectTimeout(db.connectOptions())); timeout > 0)
      mysql_options(conn_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray host = db.hostName().toUtf8();
    const QByteArray user = db.userName().toUtf8();
    const QByteArray password = db.password().toUtf8();
    const QByteArray database = db.databaseName().toUtf8();
    const QByteArray socket = unixSocket(db.connectOptions());
    if (!mysql_real_connect(conn_, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                            password.constData(), database.constData(),
                            db.port() > 0 ? unsigned(db.port()) : 0u,
                            socket.isEmpty() ? nullptr : socket.constData(), 0))
      fail(QStringLiteral("Cannot connect"));
    // The server drops a client that stops reading for net_write_timeout
    // seconds; a person may look at the first screen of rows for longer.
    // A search depth of 0 keeps the planning of wide joins short.
    if (mysql_query(conn_, "SET SESSION net_write_timeout = 31536000, optimizer_search_depth = 0"))
      fail(QStringLiteral("Cannot prepare the session"));
    stop_ = MariaDbStop(db.hostName(), db.port(), db.userName(), db.password(),
                        QString::fromUtf8(socket), mysql_thread_id(conn_));
    const QByteArray text = WithValues(conn_, sql, bindings);
    {
      TCancellable cancellable(stop_);
      if (mysql_real_query(conn_, text.constData(), text.size()))
        fail(QStringLiteral("Query failed"));
      result_ = mysql_use_result(conn_);
    }
    if (!result_) {
      if (mysql_field_count(conn_) != 0) fail(QStringLiteral("Query failed"));
      done_ = true;  // a statement without rows
      return;
    }
    const unsigned n = mysql_num_fields(result_);
    fields_ = mysql_fetch_fields(result_);
    types_.reserve(n);
    columns_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
      types_.append(MariaDbColumnType(fields_[i].type, fields_[i].flags));
      columns_.append({QString::fromUtf8(fields_[i].name), types_.last(), int(fields_[i].type)});
    }
  }

  ~TMariaDbCursor() override { close(); }

  const QVector<TCursorColumn>& columns() const override { return columns_; }

  bool fetch(QVector<QVariant>& row) override {
    if (done_ || !result_) return false;
    MYSQL_ROW values = nullptr;
    {
      TCancellable cancellable(stop_);
      values = mysql_fetch_row(result_);
    }
    if (!values) {
      done_ = true;
      if (mysql_errno(conn_)) fail(QStringLiteral("Reading rows failed"));
      return false;
    }
    const unsigned long* lengths = mysql_fetch_lengths(result_);
    const int n = int(types_.size());
    row.resize(n);
    for (int i = 0; i < n; ++i) row[i] = MariaDbValue(fields_[i], types_[i], values[i], lengths[i]);
    ++rowsFetched_;
    return true;
  }

  void close() override {
    if (!conn_) return;
    // Freeing a use_result result reads every row left; cancelling the
    // connection first makes those reads fail at once.
    if (result_ && !done_) mariadb_cancel(conn_);
    if (result_) mysql_free_result(result_);
    result_ = nullptr;
    mysql_close(conn_);
    conn_ = nullptr;
    done_ = true;
  }

  qint64 rowsFetched() const override { return rowsFetched_; }

 private:
  [[noreturn]] void fail(const QString& what) {
    const QString server = QString::fromUtf8(mysql_error(conn_));
    close();
    throw EDBEngineError(QStringLiteral("%1 (%2): %3").arg(what, label_, server), server);
  }

  QString label_;
  std::function<void()> stop_;  // KILL QUERY from a second connection
  MYSQL* conn_ = nullptr;
  MYSQL_RES* result_ = nullptr;
  MYSQL_FIELD* fields_ = nullptr;
  QVector<QMetaType::Type> types_;
  QVector<TCursorColumn> columns_;
  qint64 rowsFetched_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<TCursor> OpenMariaDbCursor(QSqlDatabase& db, const QString& sql,
                                           const QVariantList& bindings, const QString& label) {
  return std::make_unique<TMariaDbCursor>(db, sql, bindings, label);
}

}  // namespace strandix

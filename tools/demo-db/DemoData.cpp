/*
 * Builds the demo rows once and deterministically from one seeded TDemoRandom. DemoData runs the
 * TBuilder steps in a fixed order; each step appends a TDemoTable through add and fills its rows
 * in column order. Later steps draw on lists that earlier ones left in the builder: the sales reps
 * and packers from the employee step, and the parts from the part step. The order of the calls and
 * of every random draw therefore fixes each value. Nulls are typed null QVariants, money is text
 * from CentsText, and DEPARTMENT heads are set afterwards through TDemoUpdate entries.
 */
#include "tools/demo-db/DemoData.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>

#include "tools/demo-db/DemoImages.h"
#include "tools/demo-db/DemoRandom.h"
#include "tools/demo-db/DemoText.h"

namespace strandix::demodb {

namespace {

// Besides sizing tables, kCustomers and kEmployees bound the random foreign keys drawn later.
// Order numbers run from kFirstOrderNo to kFirstOrderNo + kOrders - 1, that is 1001 to 4000.
constexpr int kCustomers = 300;
constexpr int kEmployees = 40;
constexpr int kVendors = 25;
constexpr int kPartsPerVendor = 10;
constexpr int kOrders = 3000;
constexpr int kFirstOrderNo = 1001;
constexpr int kEvents = 2000;

// A QVariant built from a QMetaType alone is null yet keeps its type, so a loader can still tell
// the column kind of a null.
QVariant NullOf(QMetaType::Type type) { return QVariant(QMetaType(type)); }
QVariant NullText() { return NullOf(QMetaType::QString); }
QVariant NullInt() { return NullOf(QMetaType::Int); }

struct TRegion {
  int id;
  const char* name;
  const char* country;
  QStringList cities;
};

// Shared by the REGION rows and by customers, so a customer's city and REGION_ID always come from
// the same entry. Ids run 1 to 19 in list order, and every country code appears in COUNTRY.
const QList<TRegion>& Regions() {
  static const QList<TRegion> regions = {
      {1, "Île-de-France", "FR", {"Paris", "Versailles", "Créteil"}},
      {2, "Provence-Alpes-Côte d'Azur", "FR", {"Marseille", "Nice", "Toulon"}},
      {3, "Auvergne-Rhône-Alpes", "FR", {"Lyon", "Grenoble", "Annecy"}},
      {4, "Bayern", "DE", {"München", "Nürnberg", "Augsburg"}},
      {5, "Hamburg", "DE", {"Hamburg"}},
      {6, "Nordrhein-Westfalen", "DE", {"Köln", "Düsseldorf", "Dortmund"}},
      {7, "Lombardia", "IT", {"Milano", "Bergamo", "Brescia"}},
      {8, "Lazio", "IT", {"Roma", "Latina"}},
      {9, "Zürich", "CH", {"Zürich", "Winterthur"}},
      {10, "Genève", "CH", {"Genève", "Carouge"}},
      {11, "England", "GB", {"London", "Manchester", "Bristol"}},
      {12, "Scotland", "GB", {"Edinburgh", "Glasgow"}},
      {13, "California", "US", {"San Francisco", "Los Angeles", "San Diego"}},
      {14, "New York", "US", {"New York", "Buffalo"}},
      {15, "Texas", "US", {"Austin", "Houston", "Dallas"}},
      {16, "Ontario", "CA", {"Toronto", "Ottawa"}},
      {17, "Québec", "CA", {"Montréal", "Québec"}},
      {18, "Kantō", "JP", {"Tokyo", "Yokohama"}},
      {19, "Kansai", "JP", {"Osaka", "Kyoto", "Kobe"}},
  };
  return regions;
}

struct TBuilder {
  TDemoRandom rnd{20260101};
  TDemoData data;
  const TDemoWords& w = DemoWords();
  QList<int> salesReps, packers;
  struct TPart {
    int vendor;
    QString code;
    qint64 priceCents;
  };
  QList<TPart> parts;

  // One word from each list, picked in list order (operands of + and the
  // arguments of one call have no fixed evaluation order).
  QString words(std::initializer_list<const QStringList*> lists) {
    QStringList picked;
    for (const QStringList* list : lists) picked << rnd.pick(*list);
    return picked.join(QLatin1Char(' '));
  }

  TDemoTable& add(const char* name, const QStringList& columns) {
    // Returns a reference into data.tables. Another append may reallocate the list and leave that
    // reference dangling, so each step is done with one table before it adds the next.
    data.tables.append(TDemoTable{QString::fromLatin1(name), columns, {}});
    return data.tables.last();
  }

  void countries() {
    auto& t = add("COUNTRY", {"COUNTRY_CODE", "NAME", "CURRENCY"});
    const char* rows[][3] = {{"FR", "France", "EUR"},         {"DE", "Germany", "EUR"},
                             {"IT", "Italy", "EUR"},          {"CH", "Switzerland", "CHF"},
                             {"GB", "United Kingdom", "GBP"}, {"US", "United States", "USD"},
                             {"CA", "Canada", "CAD"},         {"JP", "Japan", "JPY"}};
    for (const auto& r : rows)
      t.rows.append({QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
  }

  void regions() {
    auto& t = add("REGION", {"REGION_ID", "NAME", "COUNTRY_CODE"});
    for (const auto& r : Regions())
      t.rows.append({r.id, QString::fromUtf8(r.name), QString::fromLatin1(r.country)});
  }

  void customers() {
    auto& t = add("CUSTOMER", {"CUST_NO", "NAME", "CONTACT", "PHONE", "CITY", "REGION_ID",
                               "CREDIT_LIMIT", "CUSTOMER_SINCE", "ON_HOLD", "NOTES"});
    for (int no = 1; no <= kCustomers; ++no) {
      const TRegion& region = rnd.pick(Regions());
      const QString name = words({&w.companyFirst, &w.companySecond, &w.companyForm});
      const QVariant contact =
          rnd.percent(85) ? QVariant(words({&w.firstNames, &w.lastNames})) : NullText();
      const QString phone = QStringLiteral("+%1 %2 %3 %4")
                                .arg(rnd.between(1, 89))
                                .arg(rnd.between(10, 99))
                                .arg(rnd.between(100, 999))
                                .arg(rnd.between(1000, 9999));
      // Every 20th customer has no region, and a multiple of 40 also loses its city. For example,
      // customer 20 keeps a city with a null REGION_ID, while customer 40 has both null; skipping
      // that city pick shifts all later draws.
      const bool noRegion = no % 20 == 0;
      const QVariant city =
          (noRegion && no % 40 == 0) ? NullText() : QVariant(rnd.pick(region.cities));
      const QVariant regionId = noRegion ? NullInt() : QVariant(region.id);
      // CentsText receives 100000 to 2000000 in steps of 50000. Every 15th customer has a null
      // limit instead.
      const QVariant credit =
          no % 15 == 0 ? NullText() : QVariant(CentsText(qint64(rnd.between(2, 40)) * 50000));
      const QDate since = QDate(2012, 1, 1).addDays(rnd.between(0, 3650));
      const bool onHold = rnd.percent(8);
      // Customers 1, 4, 7 and so on get notes; the rest are null. MemoText draws from the same
      // generator, so it also advances the shared sequence.
      const QVariant notes =
          no % 3 == 1 ? QVariant(MemoText(rnd, QStringLiteral("customer"), rnd.between(1, 3)))
                      : NullText();
      t.rows.append({no, name, contact, phone, city, regionId, credit, since, onHold, notes});
    }
  }

  void departmentsAndEmployees() {
    auto& dept = add("DEPARTMENT", {"DEPT_NO", "NAME", "BUDGET", "HEAD_EMP_NO"});
    struct TDept {
      int no;
      const char* name;
      qint64 budget;
      int head;  // 0: none
    };
    const TDept depts[] = {{100, "Management", 25000000, 1}, {200, "Sales", 48000000, 2},
                           {300, "Warehouse", 31000000, 3},  {400, "Purchasing", 15000000, 4},
                           {500, "Accounts", 12000000, 5},   {600, "Customer Service", 9075050, 0}};
    // Maps a department to the employee its staff report to: the heads 1 to 5 recorded here, plus
    // department 600 mapped to employee 6 below.
    QHash<int, int> headOf;
    for (const auto& d : depts) {
      // The head is set once EMPLOYEE is loaded: the two tables reference each other.
      dept.rows.append({d.no, QString::fromLatin1(d.name), CentsText(d.budget), NullInt()});
      if (d.head) {
        // Each headed department yields an update of HEAD_EMP_NO keyed by DEPT_NO, applied once
        // the employees exist. Department 600 gets no update and keeps a null head.
        data.updates.append({QStringLiteral("DEPARTMENT"), QStringLiteral("HEAD_EMP_NO"), d.head,
                             QStringLiteral("DEPT_NO"), d.no});
        headOf[d.no] = d.head;
      }
    }
    headOf[600] = 6;  // leads the team without being the department's head

    auto& emp = add("EMPLOYEE", {"EMP_NO", "FIRST_NAME", "LAST_NAME", "DEPT_NO", "MANAGER_NO",
                                 "HIRE_DATE", "SHIFT_START", "SALARY", "PHOTO"});
    // A weighted pool: 200 and 300 have three chances in ten, 600 has two, and 400 and 500 have
    // one each. Department 100 is never drawn.
    const QList<int> deptPool = {200, 200, 200, 300, 300, 300, 400, 500, 600, 600};
    const QList<QTime> shifts = {QTime(7, 0), QTime(8, 30), QTime(9, 0), QTime(13, 30),
                                 QTime(22, 0)};
    QHash<int, QList<int>> staffOf;
    for (int no = 1; no <= kEmployees; ++no) {
      int deptNo;
      QVariant manager;
      // Employee 1 is alone at the top, in department 100 with no manager. Employees 2 to 6 go to
      // departments 200 to 600 and report to 1, which makes them the heads and the team lead
      // recorded above.
      if (no == 1) {
        deptNo = 100;
        manager = NullInt();
      } else if (no <= 6) {
        deptNo = 100 * no;
        manager = 1;
      } else {
        deptNo = rnd.pick(deptPool);
        // Later staff report to a colleague, making chains three levels deep.
        const auto& staff = staffOf[deptNo];
        manager = (no > 30 && !staff.isEmpty()) ? staff.first() : headOf[deptNo];
      }
      // staffOf lists each department's employees in number order. salesReps and packers later
      // supply the SALES_REP_NO and PACKED_BY_NO values of orders.
      staffOf[deptNo].append(no);
      if (deptNo == 200) salesReps.append(no);
      if (deptNo == 300) packers.append(no);
      const QDate hired = QDate(2008, 3, 1).addDays(rnd.between(0, 5800));
      const QVariant shift = deptNo == 100 ? NullOf(QMetaType::QTime) : QVariant(rnd.pick(shifts));
      const QString salary =
          CentsText(qint64(rnd.between(3200, 9500)) * 1000 + rnd.between(0, 1) * 50);
      const QVariant photo =
          no % 9 == 0 ? NullOf(QMetaType::QByteArray) : QVariant(DrawPortraitPng(no));
      // The picks sit inside a braced list, whose elements C++ evaluates left to right, so the
      // first name is always drawn before the last name.
      emp.rows.append({no, rnd.pick(w.firstNames), rnd.pick(w.lastNames), deptNo, manager, hired,
                       shift, salary, photo});
    }
  }

  void vendorsAndParts() {
    auto& vendors = add("VENDORS", {"VENDOR_NO", "NAME", "COUNTRY_CODE", "PREFERRED", "WEBSITE"});
    const QStringList countries = {"FR", "DE", "IT", "CH", "GB", "US", "CA", "JP"};
    for (int no = 1; no <= kVendors; ++no) {
      const QString name = words({&w.vendorFirst, &w.vendorSecond});
      QString slug = name.toLower();
      slug.replace(QLatin1Char(' '), QLatin1Char('-'));
      const QVariant site =
          no % 4 == 0 ? NullText() : QVariant(QStringLiteral("https://www.%1.example").arg(slug));
      // The country comes from no modulo 8, so vendor 1 gets DE and vendor 8 gets FR.
      vendors.rows.append({no, name, countries.at(no % countries.size()), rnd.percent(30), site});
    }

    auto& t = add("PARTS", {"PART_CODE", "VENDOR_NO", "DESCRIPTION", "LIST_PRICE", "WEIGHT_KG",
                            "IN_STOCK", "DATASHEET", "PICTURE"});
    for (int vendor = 1; vendor <= kVendors; ++vendor) {
      QSet<QString> codes;
      // Draws codes until the vendor has ten distinct ones. A duplicate is dropped before any
      // further draw, so it costs only the two draws of the code itself.
      while (codes.size() < kPartsPerVendor) {
        // A small pool of codes, so that vendors share codes: only the
        // vendor and the code together identify a part.
        const QString code =
            QStringLiteral("%1-%2").arg(rnd.pick(w.partCodePrefixes)).arg(rnd.between(100, 140));
        if (codes.contains(code)) continue;
        codes.insert(code);
        const qint64 price = rnd.between(99, 250000);
        const QString description = QStringLiteral("%1 %2 mm")
                                        .arg(words({&w.partAdjectives, &w.partNouns}))
                                        .arg(rnd.between(2, 40) * 5);
        const QVariant weight =
            rnd.percent(90) ? QVariant(rnd.between(50, 25000) / 1000.0) : NullOf(QMetaType::Double);
        const QVariant stock = rnd.percent(92) ? QVariant(rnd.between(0, 500)) : NullInt();
        // serial is the part's index over all 250 parts. Even serials get a datasheet, serials 4,
        // 9, 14 and so on get no picture, and DrawPartPng receives serial + 1.
        const int serial = static_cast<int>(parts.size());
        const QVariant sheet =
            serial % 2 == 0 ? QVariant(MemoText(rnd, QStringLiteral("part"), rnd.between(1, 2)))
                            : NullText();
        const QVariant picture =
            serial % 5 == 4 ? NullOf(QMetaType::QByteArray) : QVariant(DrawPartPng(serial + 1));
        t.rows.append({code, vendor, description, CentsText(price), weight, stock, sheet, picture});
        parts.append({vendor, code, price});
      }
    }
  }

  void ordersAndItems() {
    add("ORDERS", {"ORDER_NO", "CUST_NO", "SALES_REP_NO", "PACKED_BY_NO", "ORDER_DATE",
                   "SHIPPED_AT", "PAID", "AMOUNT_PAID", "NOTE"});
    add("ITEMS", {"ORDER_NO", "ITEM_NO", "VENDOR_NO", "PART_CODE", "QTY", "DISCOUNT"});
    // Both tables are added before either reference is taken, because the second append could
    // invalidate a reference returned by the first.
    auto& ordersTable = data.tables[data.tables.size() - 2];
    auto& items = data.tables[data.tables.size() - 1];
    const QList<QString> discounts = {"2.50", "5.00", "10.00", "15.00"};
    const QDate first(2022, 1, 3);
    for (int i = 0; i < kOrders; ++i) {
      const int orderNo = kFirstOrderNo + i;
      // Spreads the orders evenly over 1095 days: order i falls i*1095/3000 days after the first
      // date. For example, i = 2 stays on day 0 and i = 3 reaches day 1.
      const QDate date = first.addDays(i * 1095 / kOrders);
      const int itemCount = rnd.between(1, 6);
      qint64 total = 0;
      QSet<int> used;
      for (int item = 1; item <= itemCount; ++item) {
        int p;
        do p = rnd.between(0, static_cast<int>(parts.size()) - 1);
        while (used.contains(p));
        used.insert(p);
        const int qty = rnd.between(1, 24);
        const bool discounted = rnd.percent(40);
        const QString discount = discounted ? rnd.pick(discounts) : QString();
        // The discount text is a percentage. With "10.00" the factor is 0.9, so 3 of a part priced
        // at 1999 cents add qRound64(5997 * 0.9) = 5397 cents to the total.
        const double factor = discounted ? 1.0 - discount.toDouble() / 100.0 : 1.0;
        total += qRound64(parts[p].priceCents * qty * factor);
        items.rows.append({orderNo, item, parts[p].vendor, parts[p].code, qty,
                           discounted ? QVariant(discount) : NullText()});
      }
      // The last 60 orders are never shipped. Shipped orders are paid about 88% of the time,
      // unshipped ones about 10%, and AMOUNT_PAID is filled only when an order is paid.
      const bool recent = i >= kOrders - 60;
      const bool shipped = !recent && rnd.percent(96);
      const QVariant shippedAt =
          shipped ? QVariant(QDateTime(date.addDays(rnd.between(1, 6)),
                                       QTime(rnd.between(8, 17), rnd.between(0, 59), 0), Qt::UTC))
                  : NullOf(QMetaType::QDateTime);
      const bool paid = shipped ? rnd.percent(88) : rnd.percent(10);
      const QVariant rep = rnd.percent(90) ? QVariant(rnd.pick(salesReps)) : NullInt();
      const QVariant packer = shipped ? QVariant(rnd.pick(packers)) : NullInt();
      const QVariant note = rnd.percent(10) ? QVariant(rnd.pick(w.orderNotes)) : NullText();
      ordersTable.rows.append({orderNo, rnd.between(1, kCustomers), rep, packer, date, shippedAt,
                               paid, paid ? QVariant(CentsText(total)) : NullText(), note});
    }
  }

  void exchangeRates() {
    auto& t = add("EXCHANGE_RATE", {"CURRENCY", "RATE_DATE", "RATE"});
    struct TCurrency {
      const char* code;
      double base;
    };
    const TCurrency currencies[] = {
        {"EUR", 0.92}, {"GBP", 0.79}, {"CAD", 1.35}, {"JPY", 145.0}, {"CHF", 0.88}};
    for (const auto& c : currencies) {
      double rate = c.base;
      for (int week = 0; week < 104; ++week) {
        // Each week the rate is multiplied by a random factor from 0.985 to 1.015, compounding
        // over 104 weeks per currency, and is stored as text with six decimals.
        rate *= 1.0 + rnd.between(-150, 150) / 10000.0;
        t.rows.append({QString::fromLatin1(c.code), QDate(2022, 1, 3).addDays(7 * week),
                       QString::number(rate, 'f', 6)});
      }
    }
  }

  void events() {
    auto& t = add("EVENT_LOG", {"LOGGED_AT", "EMP_NO", "MESSAGE"});
    // UTC: wall-clock times that no time zone shifts.
    QDateTime at(QDate(2022, 1, 3), QTime(8, 0), Qt::UTC);
    while (t.rows.size() < kEvents) {
      at = at.addSecs(60 * rnd.between(5, 900));
      const QVariant emp = rnd.percent(80) ? QVariant(rnd.between(1, kEmployees)) : NullInt();
      QString message = rnd.pick(w.eventMessages);
      if (message.contains(QLatin1String("%1")))
        message = message.arg(rnd.between(kFirstOrderNo, kFirstOrderNo + kOrders - 1));
      const QVariantList row = {at, emp, message};
      // After this append, a row count of 1, 201, 401 and so on adds an exact copy of the row. The
      // size check keeps the table from going past kEvents rows.
      t.rows.append(row);
      // No key tells these apart: a browser must still handle them one by one.
      if (t.rows.size() % 200 == 1 && t.rows.size() < kEvents) t.rows.append(row);
    }
  }
};

}  // namespace

// Looks up a table by name, ignoring case, in insertion order. It returns a pointer into this
// object's tables, or nullptr when no table has that name.
const TDemoTable* TDemoData::find(const QString& name) const {
  for (const auto& t : tables)
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

const TDemoData& DemoData() {
  // A function-local static is initialised exactly once, and C++ makes that initialisation
  // thread-safe. The step order matters because later steps read lists filled by earlier ones and
  // all steps share one random sequence.
  static const TDemoData data = [] {
    TBuilder b;
    b.countries();
    b.regions();
    b.customers();
    b.departmentsAndEmployees();
    b.vendorsAndParts();
    b.ordersAndItems();
    b.exchangeRates();
    b.events();
    return b.data;
  }();
  return data;
}

}  // namespace strandix::demodb

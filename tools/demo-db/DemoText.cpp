/*
 * Holds the fixed word and sentence pools the demo generator draws from, and formats generated
 * values as text. DemoWords builds its pools on the first call and returns that same object on
 * every later call. MemoText draws its sentences through the caller's TDemoRandom, so its output
 * follows that generator's state. CentsText turns integer cent amounts into exact decimal text.
 */
#include "tools/demo-db/DemoText.h"

namespace strandix::demodb {

const TDemoWords& DemoWords() {
  // A function-local static filled by an immediately invoked lambda: it is built once, on first
  // use, with initialisation that is thread-safe since C++11, and shared by every caller for the
  // program's life.
  static const TDemoWords words = [] {
    TDemoWords w;
    w.firstNames = {"Anna",   "Bruno", "Chloé",   "Daniel", "Emma",   "Félix", "Greta",
                    "Hugo",   "Ines",  "Jonas",   "Katrin", "Léa",    "Marco", "Nora",
                    "Oskar",  "Paula", "Quentin", "Rosa",   "Stefan", "Tomás", "Ursula",
                    "Victor", "Wanda", "Yuki",    "Zoë",    "Amir",   "Björn", "Carmen"};
    w.lastNames = {"Adler",    "Bernard", "Costa",  "Dubois",     "Eriksen", "Fischer", "García",
                   "Hoffmann", "Ito",     "Jensen", "Keller",     "Laurent", "Müller",  "Novak",
                   "O'Brien",  "Petit",   "Quinn",  "Rossi",      "Schmidt", "Tanaka",  "Urban",
                   "Vogel",    "Weber",   "Young",  "Zimmermann", "Moreau",  "Lefèvre", "Brown"};
    w.companyFirst = {"Blue",    "North",   "Golden",   "Silver",  "Green",   "Harbor", "Summit",
                      "Baker's", "O'Neill", "Alpine",   "Coastal", "Prairie", "Union",  "Atlas",
                      "Maple",   "Crown",   "Lakeside", "Royal",   "Eastern", "Pioneer"};
    w.companySecond = {"Hardware", "Supplies", "Workshop",    "Garage",   "Builders",  "Tools",
                       "Marine",   "Systems",  "Engineering", "Fittings", "Mechanics", "Depot"};
    w.companyForm = {"Ltd", "Inc.", "GmbH", "S.A.", "& Sons", "Co.", "SARL", "AG"};
    w.vendorFirst = {"Precision", "Metro",    "Titan",  "Nordic",   "Rapid",   "Delta", "Vertex",
                     "Orion",     "Keystone", "Falcon", "Sterling", "Granite", "Zenith"};
    w.vendorSecond = {"Components", "Industries", "Manufacturing", "Parts",
                      "Works",      "Fasteners",  "Metals"};
    w.partAdjectives = {"Stainless", "Galvanised", "Brass",  "Heavy-duty", "Compact",
                        "Threaded",  "Sealed",     "Coated", "Light",      "Reinforced"};
    w.partNouns = {"hinge",  "bracket", "bolt",   "washer", "gear",     "bearing", "valve",
                   "spring", "flange",  "gasket", "pulley", "coupling", "clamp",   "shaft"};
    w.partCodePrefixes = {"BX", "GR", "VL", "CB", "FL", "SN"};
    // Some notes hold an apostrophe or double quotes, so the generated rows carry characters that
    // must be quoted in SQL literals and in CSV.
    w.orderNotes = {"Deliver before noon",       "Customer's request: leave at the back door",
                    "Call before delivery",      "Invoice to head office",
                    "Urgent: line stopped",      "Partial delivery accepted",
                    "Pack in \"fragile\" boxes", "Pick-up by customer"};
    // Some messages carry a %1 placeholder and others carry none.
    w.eventMessages = {"Order %1 created",   "Order %1 shipped",        "Order %1 paid",
                       "Price list updated", "Stock count finished",    "Login",
                       "Backup finished",    "Invoice run for order %1"};
    return w;
  }();
  return words;
}

QString MemoText(TDemoRandom& rnd, const QString& subject, int paragraphs) {
  static const QStringList customerSentences = {
      "Prefers deliveries early in the morning, before the workshop opens.",
      "Invoices go to the accounts office, not to the site.",
      "Long-standing customer; the owner knows our sales team by name.",
      "Asked twice for a better discount on bulk orders of fittings.",
      "Pays reliably within thirty days.",
      "Moved to new premises last spring; the old address must not be used.",
      "Orders mostly small parts, but in large quantities.",
      "Has a loading dock; deliveries by truck are fine.",
      "Wants a printed copy of every invoice with the goods.",
      "Complained once about a late shipment; since then no issue.",
      "Interested in the new catalogue of stainless parts.",
      "Closed during the first two weeks of August."};
  static const QStringList partSentences = {
      "Suitable for indoor and outdoor use.",
      "Tested to twice the rated load before it leaves the factory.",
      "Sold in packs of ten; single pieces on request.",
      "Replaces the older model, which is no longer made.",
      "Keep dry; store below 40 °C.",
      "Dimensions follow the usual metric standard.",
      "Compatible with the vendor's full range of brackets.",
      "Surface treated against corrosion.",
      "Torque values are given on the vendor's data sheet.",
      "Delivery time about two weeks when out of stock."};
  // Only the exact, case-sensitive subject "part" selects the part sentences; any other subject,
  // including an empty one, gets the customer sentences.
  const QStringList& pool = subject == QLatin1String("part") ? partSentences : customerSentences;
  QStringList out;
  // Zero or a negative count of paragraphs gives an empty string. Each paragraph takes between 2
  // and 5 sentences, picked one by one with nothing to stop the same sentence from appearing
  // twice.
  for (int i = 0; i < paragraphs; ++i) {
    QStringList sentences;
    const int count = rnd.between(2, 5);
    for (int s = 0; s < count; ++s) sentences << rnd.pick(pool);
    out << sentences.join(QLatin1Char(' '));
  }
  // Paragraphs are separated by one blank line, so a single paragraph has no separator.
  return out.join(QStringLiteral("\n\n"));
}

QString CentsText(qint64 cents) {
  const bool negative = cents < 0;
  // The code works on the magnitude so that the remainder is never negative. For example, -1205
  // gives a = 1205, then "-", 12 and "05", which is "-12.05"; 7 gives "0.07".
  const qint64 a = negative ? -cents : cents;
  return QStringLiteral("%1%2.%3")
      .arg(negative ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace strandix::demodb

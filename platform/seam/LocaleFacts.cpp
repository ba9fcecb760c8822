/*
 * Derives the locale facts that statements depend on from a QLocale: the short date order read off
 * its date format, a four-digit hex Windows language id looked up in tables built once on first
 * use, and its decimal separator. UserTimeLocale picks the locale from the POSIX environment
 * variables. CurrentLocaleFacts describes that locale unless a test has stored an override through
 * SetLocaleFacts, which then wins until it is cleared with nullptr. The C locale always gets fixed
 * facts: year-month-day, English of the United States and a point.
 */
#include "platform/seam/LocaleFacts.h"

#include <QHash>
#include <optional>
#include <utility>

namespace strandix {

namespace {

using Lang = QLocale::Language;
// LOCALE_CUSTOM_UNSPECIFIED: a locale with no language id of its own.
constexpr int kCustomLocale = 0x1000;
using Terr = QLocale::Territory;

// Windows language ids: the primary language in the low ten bits, the
// sublanguage above them.
struct TLanguageIds {
  // Keyed by the pair (language, territory) as ints; holds only the pairs listed in the rows
  // below.
  QHash<QPair<int, int>, int> byLanguageAndTerritory;
  QHash<int, int> byLanguage;  // the language's default (sublanguage 1)
};

// Builds both maps once, on the first call, in a function-local static that the language
// initialises only once even across threads, and returns that same object afterwards.
const TLanguageIds& LanguageIds() {
  static const TLanguageIds ids = [] {
    TLanguageIds t;
    const struct {
      Lang language;
      Terr territory;
      int id;
    } rows[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::Australia, 0x0c09},
        {QLocale::English, QLocale::Canada, 0x1009},
        {QLocale::English, QLocale::NewZealand, 0x1409},
        {QLocale::English, QLocale::Ireland, 0x1809},
        {QLocale::English, QLocale::SouthAfrica, 0x1c09},
        {QLocale::English, QLocale::India, 0x4009},
        {QLocale::English, QLocale::Singapore, 0x4809},
        {QLocale::French, QLocale::France, 0x040c},
        {QLocale::French, QLocale::Belgium, 0x080c},
        {QLocale::French, QLocale::Canada, 0x0c0c},
        {QLocale::French, QLocale::Switzerland, 0x100c},
        {QLocale::French, QLocale::Luxembourg, 0x140c},
        {QLocale::French, QLocale::Monaco, 0x180c},
        {QLocale::German, QLocale::Germany, 0x0407},
        {QLocale::German, QLocale::Switzerland, 0x0807},
        {QLocale::German, QLocale::Austria, 0x0c07},
        {QLocale::German, QLocale::Luxembourg, 0x1007},
        {QLocale::German, QLocale::Liechtenstein, 0x1407},
        {QLocale::Spanish, QLocale::Spain, 0x0c0a},
        {QLocale::Spanish, QLocale::Mexico, 0x080a},
        {QLocale::Spanish, QLocale::Argentina, 0x2c0a},
        {QLocale::Spanish, QLocale::Colombia, 0x240a},
        {QLocale::Spanish, QLocale::Chile, 0x340a},
        {QLocale::Spanish, QLocale::UnitedStates, 0x540a},
        {QLocale::Italian, QLocale::Italy, 0x0410},
        {QLocale::Italian, QLocale::Switzerland, 0x0810},
        {QLocale::Dutch, QLocale::Netherlands, 0x0413},
        {QLocale::Dutch, QLocale::Belgium, 0x0813},
        {QLocale::Portuguese, QLocale::Brazil, 0x0416},
        {QLocale::Portuguese, QLocale::Portugal, 0x0816},
        {QLocale::Chinese, QLocale::China, 0x0804},
        {QLocale::Chinese, QLocale::Taiwan, 0x0404},
        {QLocale::Chinese, QLocale::HongKong, 0x0c04},
        {QLocale::Chinese, QLocale::Singapore, 0x1004},
        {QLocale::Serbian, QLocale::Serbia, 0x241a},
        {QLocale::NorwegianBokmal, QLocale::Norway, 0x0414},
        {QLocale::NorwegianNynorsk, QLocale::Norway, 0x0814},
        {QLocale::Swedish, QLocale::Sweden, 0x041d},
        {QLocale::Swedish, QLocale::Finland, 0x081d},
        {QLocale::Arabic, QLocale::SaudiArabia, 0x0401},
        {QLocale::Arabic, QLocale::Egypt, 0x0c01},
        {QLocale::Russian, QLocale::Russia, 0x0419},
    };
    // Each row keys its exact id by (language, territory); a pair that is not listed falls through
    // to byLanguage or to the custom id in LocaleFactsOf.
    for (const auto& r : rows)
      t.byLanguageAndTerritory.insert({int(r.language), int(r.territory)}, r.id);
    // Primary ids only; the sublanguage part is added below, so each stored value is the
    // language's default id.
    const std::pair<Lang, int> primaries[] = {
        {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02},
        {QLocale::Catalan, 0x03},    {QLocale::Chinese, 0x04},
        {QLocale::Czech, 0x05},      {QLocale::Danish, 0x06},
        {QLocale::German, 0x07},     {QLocale::Greek, 0x08},
        {QLocale::English, 0x09},    {QLocale::Spanish, 0x0a},
        {QLocale::Finnish, 0x0b},    {QLocale::French, 0x0c},
        {QLocale::Hebrew, 0x0d},     {QLocale::Hungarian, 0x0e},
        {QLocale::Icelandic, 0x0f},  {QLocale::Italian, 0x10},
        {QLocale::Japanese, 0x11},   {QLocale::Korean, 0x12},
        {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14},
        {QLocale::Polish, 0x15},     {QLocale::Portuguese, 0x16},
        {QLocale::Romanian, 0x18},   {QLocale::Russian, 0x19},
        {QLocale::Croatian, 0x1a},   {QLocale::Slovak, 0x1b},
        {QLocale::Albanian, 0x1c},   {QLocale::Swedish, 0x1d},
        {QLocale::Thai, 0x1e},       {QLocale::Turkish, 0x1f},
        {QLocale::Urdu, 0x20},       {QLocale::Indonesian, 0x21},
        {QLocale::Ukrainian, 0x22},  {QLocale::Belarusian, 0x23},
        {QLocale::Slovenian, 0x24},  {QLocale::Estonian, 0x25},
        {QLocale::Latvian, 0x26},    {QLocale::Lithuanian, 0x27},
        {QLocale::Persian, 0x29},    {QLocale::Vietnamese, 0x2a},
        {QLocale::Armenian, 0x2b},   {QLocale::Basque, 0x2d},
        {QLocale::Macedonian, 0x2f}, {QLocale::Afrikaans, 0x36},
        {QLocale::Georgian, 0x37},   {QLocale::Hindi, 0x39},
        {QLocale::Malay, 0x3e},      {QLocale::Kazakh, 0x3f},
        {QLocale::Swahili, 0x41},    {QLocale::Bengali, 0x45},
        {QLocale::Tamil, 0x49},      {QLocale::Galician, 0x56},
        {QLocale::Irish, 0x3c},      {QLocale::Welsh, 0x52},
        {QLocale::Serbian, 0x1a},
    };
    // 0x0400 | primary puts sublanguage 1 above the low ten bits, so French's primary 0x0c becomes
    // 0x040c.
    for (const auto& [language, primary] : primaries)
      t.byLanguage.insert(int(language), 0x0400 | primary);
    return t;
  }();
  return ids;
}

bool IsCLocale(const QLocale& locale) { return locale.language() == QLocale::C; }

// The order of day, month and year in the locale's short date format.
int DateOrderOf(const QLocale& locale) {
  // The C locale counts as year-month-day without looking at any format.
  if (IsCLocale(locale)) return 2;
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  const qsizetype d = format.indexOf(QLatin1Char('d'));
  const qsizetype m = format.indexOf(QLatin1Char('M'));
  const qsizetype y = format.indexOf(QLatin1Char('y'));
  // Year first when y comes before every d and M that occur at all: "yyyy-MM-dd" has y=0, M=5,
  // d=8, so 2.
  if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return 2;
  // Month before day: "M/d/yy" has M=0, d=2, so 0. Everything else counts as day first, including
  // a format lacking d or M; "dd/MM/yyyy" has d=0, M=3, y=6 and falls through to 1.
  if (m >= 0 && d >= 0 && m < d) return 0;
  return 1;
}

// The test override; when it is empty, CurrentLocaleFacts reads the real locale on each call.
std::optional<TLocaleFacts>& Override() {
  static std::optional<TLocaleFacts> facts;
  return facts;
}

}  // namespace

TLocaleFacts LocaleFactsOf(const QLocale& locale) {
  TLocaleFacts facts;
  facts.dateOrder = DateOrderOf(locale);
  int id = 0x0409;  // the C locale speaks as English of the United States
  if (!IsCLocale(locale)) {
    const TLanguageIds& ids = LanguageIds();
    // A language's default id stands only for its main territory (French
    // of Senegal is not French of France); others are "custom", as Windows
    // reports a locale without an id of its own.
    const bool mainTerritory = QLocale(locale.language()).territory() == locale.territory();
    // Lookup order: the exact (language, territory) row first; failing that, the language's
    // default id, but only in its main territory; otherwise the custom id. English of Canada finds
    // 0x1009 among the rows, while German of Belgium has no row and Belgium is not Qt's default
    // territory for German, so it gets 0x1000.
    id = ids.byLanguageAndTerritory.value(
        {int(locale.language()), int(locale.territory())},
        mainTerritory ? ids.byLanguage.value(int(locale.language()), kCustomLocale)
                      : kCustomLocale);
  }
  // Four lower-case hex digits padded with zeros: 0x040c gives "040c", 0x1000 gives "1000".
  facts.languageId = QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
  const QString point = locale.decimalPoint();
  // A separator longer than one UTF-16 unit cannot fit the QChar, so it keeps the default '.', as
  // the C locale does.
  if (!IsCLocale(locale) && point.size() == 1) facts.decimalPoint = point[0];
  return facts;
}

QLocale UserTimeLocale() {
  // The POSIX order: LC_ALL overrides LC_TIME, which overrides LANG.
  QString name;
  // The first variable that is set and not empty wins, and later ones are not read: LC_ALL="" with
  // LANG=de_DE falls through to LANG.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    name = qEnvironmentVariable(variable);
    if (!name.isEmpty()) break;
  }
  // "fr_FR.UTF-8@euro" -> "fr_FR"
  name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  // This check runs after the encoding and modifier are stripped, so "C.UTF-8" is the C locale
  // too, as is an environment where none of the three is set.
  if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
    return QLocale::c();
  return QLocale(name);
}

TLocaleFacts CurrentLocaleFacts() {
  // An override is returned as stored, without consulting the environment.
  if (Override()) return *Override();
  return LocaleFactsOf(UserTimeLocale());
}

void SetLocaleFacts(const TLocaleFacts* facts) {
  // Stores a copy, so the caller's object need not outlive the call; nullptr drops the override.
  if (facts)
    Override() = *facts;
  else
    Override().reset();
}

}  // namespace strandix

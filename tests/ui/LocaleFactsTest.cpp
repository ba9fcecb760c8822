/*
 * Checks LocaleFactsOf against a table of locales, each with an expected language id and date
 * order, then checks CurrentLocaleFacts under LC_ALL, LC_TIME and LANG and under an override set
 * by SetLocaleFacts. The CurrentLocale fixture saves the three variables before each test and
 * restores them afterwards, clearing the override too.
 */
#include <gtest/gtest.h>

#include "platform/seam/LocaleFacts.h"

namespace strandix {
namespace {

struct LocaleCase {
  const char* name;
  const char* languageId;
  int dateOrder;
};

class LocaleFactsOfLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleFactsOfLocale, LanguageIdAndDateOrder) {
  const LocaleCase& c = GetParam();
  // The name "C" needs QLocale::c(); every other name goes to the QLocale constructor.
  const QLocale locale = QString::fromLatin1(c.name) == QLatin1String("C")
                             ? QLocale::c()
                             : QLocale(QString::fromLatin1(c.name));
  const TLocaleFacts facts = LocaleFactsOf(locale);
  EXPECT_EQ(facts.languageId, QLatin1String(c.languageId)) << c.name;
  // On failure, the locale's short date format is printed so the mismatch can be checked against
  // it.
  EXPECT_EQ(facts.dateOrder, c.dateOrder)
      << c.name << " short date " << locale.dateFormat(QLocale::ShortFormat).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocaleFactsOfLocale,
    ::testing::Values(LocaleCase{"fr_FR", "040c", 1}, LocaleCase{"en_US", "0409", 0},
                      LocaleCase{"en_GB", "0809", 1}, LocaleCase{"de_DE", "0407", 1},
                      LocaleCase{"fr_CA", "0c0c", 2}, LocaleCase{"fr_BE", "080c", 1},
                      LocaleCase{"de_CH", "0807", 1}, LocaleCase{"it_IT", "0410", 1},
                      LocaleCase{"es_ES", "0c0a", 1}, LocaleCase{"pt_BR", "0416", 1},
                      LocaleCase{"nl_NL", "0413", 1}, LocaleCase{"sv_SE", "041d", 2},
                      LocaleCase{"ja_JP", "0411", 2}, LocaleCase{"zh_CN", "0804", 2},
                      LocaleCase{"ru_RU", "0419", 1}, LocaleCase{"pl_PL", "0415", 1},
                      // French outside France is not "040c": only France gets it.
                      LocaleCase{"fr_SN", "1000", 1}, LocaleCase{"C", "0409", 2}),
    [](const auto& info) { return std::string(info.param.name); });

class CurrentLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable and an empty one are both saved as empty.
    for (const char* v : kVariables) saved_.append(qgetenv(v));
  }
  void TearDown() override {
    // An empty saved value unsets the variable, so a variable that was set but empty comes back
    // unset.
    for (int i = 0; i < 3; ++i) set(kVariables[i], saved_[i]);
    // Clears any override, so it cannot reach later tests.
    SetLocaleFacts(nullptr);
  }
  static void set(const char* variable, const QByteArray& value) {
    if (value.isEmpty())
      qunsetenv(variable);
    else
      qputenv(variable, value);
  }
  static constexpr const char* kVariables[3] = {"LC_ALL", "LC_TIME", "LANG"};
  QList<QByteArray> saved_;
};

TEST_F(CurrentLocale, FollowsLcAllThenLcTimeThenLang) {
  struct {
    const char *all, *time, *lang, *languageId;
    int dateOrder;
  } cases[] = {
      {"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "040c", 1},
      {"", "de_DE.UTF-8", "en_US.UTF-8", "0407", 1},
      {"", "", "en_US.UTF-8", "0409", 0},
      {"", "", "fr_FR.ISO-8859-15@euro", "040c", 1},
      {"", "", "", "0409", 2},
      {"C", "fr_FR.UTF-8", "", "0409", 2},
      {"POSIX", "", "", "0409", 2},
      {"C.UTF-8", "", "fr_FR.UTF-8", "0409", 2},
  };
  // Each case relies on CurrentLocaleFacts reading the variables as they are at the call. The
  // first non-empty of LC_ALL, LC_TIME and LANG decides. C, POSIX, C.UTF-8 and no variable at all
  // give the values of the C row above.
  for (const auto& c : cases) {
    set("LC_ALL", c.all);
    set("LC_TIME", c.time);
    set("LANG", c.lang);
    const TLocaleFacts facts = CurrentLocaleFacts();
    EXPECT_EQ(facts.languageId, QLatin1String(c.languageId))
        << c.all << " / " << c.time << " / " << c.lang;
    EXPECT_EQ(facts.dateOrder, c.dateOrder) << c.all << " / " << c.time << " / " << c.lang;
  }
}

TEST_F(CurrentLocale, OverrideWinsUntilRestored) {
  set("LC_ALL", "en_US.UTF-8");
  TLocaleFacts french;
  french.languageId = QStringLiteral("040c");
  french.dateOrder = 1;
  SetLocaleFacts(&french);
  // Changing the local after SetLocaleFacts must not reach the override: the date order read back
  // stays 1.
  french.dateOrder = 0;  // the override is a copy
  EXPECT_EQ(CurrentLocaleFacts().languageId, QStringLiteral("040c"));
  EXPECT_EQ(CurrentLocaleFacts().dateOrder, 1);
  // With the override removed, the LC_ALL set above decides again.
  SetLocaleFacts(nullptr);
  EXPECT_EQ(CurrentLocaleFacts().languageId, QStringLiteral("0409"));
}

}  // namespace
}  // namespace strandix

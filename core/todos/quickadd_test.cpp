/*
 * Tests for the capture parser. Each table row parses one line against a small fixed set of
 * records and a fixed today, then checks the kind, title, linked people, chip spans and remaining
 * found fields as exact text. Separate tests cover the one-person suggestion, parsing with no
 * state, taking a chip back into the title with quotation marks, and accepting a suggestion. One
 * test checks that lookups carried across a run of state changes give the same parses as a freshly
 * built state. Expected days are worked from the fixed today, so changing it changes most of them.
 */
#include "core/todos/quickadd.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/kernel/json_text.h"

namespace nuvra::todos {
namespace {

// Relative days below count from this date. "tomorrow" gives 2026-03-11 and "fri" the coming
// 2026-03-13, while "next fri" gives the Friday after that, 2026-03-20. Day-and-month dates
// already past this year roll into the next: "1. 3." gives 2027-03-01.
const std::string kToday = "2026-03-10";  // a Tuesday

// Builds one record whose type is the identifier's text before the colon, so "place:home" gives
// "place". It carries one extra key such as "tag" or "handle" and starts with "archived" null.
Json page(const std::string& id, const std::string& title, const std::string& key, const std::string& value,
          const std::string& created = "2026-01-01T00:00:00") {
  const std::string type = id.substr(0, id.find(':'));
  return {{"id", id}, {"type", type}, {"title", title}, {key, value}, {"created", created}, {"archived", nullptr}};
}

// Each record exercises a lookup rule. "home" and "Home" are the same tag in different case with
// different creation times. Two people share the first name Maja, so that word suggests no one.
// Žan's written name differs from the typed "Zan". The organisation, the archived person and the
// record marked as you test who a bare title word may suggest.
kernel::StatePtr sampleState() {
  Json archived = page("person:old", "Olga Old", "handle", "olga");
  // A timestamp instead of null archives Olga, and the suggestion test expects "olga" to suggest
  // no one.
  archived["archived"] = "2026-01-01T00:00:00";
  Json me = page("person:me", "Mervo Me", "handle", "mervo");
  // Marks Mervo as the user, so "mervo" in a title suggests no one.
  me["isYou"] = true;
  return kernel::makeStateFromJson(Json::array({
      page("place:home", "Home", "tag", "home"),
      page("place:home2", "Second home", "tag", "Home", "2026-02-01T00:00:00"),
      page("project:office", "Office", "tag", "office"),
      page("person:ana", "Ana Novak", "handle", "ana"),
      page("person:bojan", "Bojan Kranjc", "handle", "bojan"),
      page("person:maja1", "Maja Kos", "handle", "majak"),
      page("person:maja2", "Maja Zupan", "handle", "majaz"),
      page("person:zan", "Žan Kos", "handle", "zan"),
      page("org:acme", "Acme d.o.o.", "handle", "acme"),
      archived,
      me,
  }));
}

// Chips written "kind[start,end)raw=value", joined by blanks.
std::string chipsText(const Json& chips) {
  std::string out;
  for (const Json& chip : chips) {
    // The separator goes only between chips, so a parse with nothing lifted prints an empty
    // string, which is how such rows write their chips.
    if (!out.empty()) out += ' ';
    out += chip.value("kind", "") + "[" + std::to_string(chip.value("start", 0)) + "," +
           std::to_string(chip.value("end", 0)) + ")" + chip.value("raw", "");
    // A chip with no value gets no "=" part. For example, the first English row's day chip prints
    // as day[9,17)tomorrow=2026-03-11.
    if (chip.contains("value")) out += "=" + chip.value("value", "");
  }
  return out;
}

// One row: the input and what its parse must give. Every string is compared as exact text, so key
// order and spacing in `fields` and `people` matter.
struct LineCase {
  std::string text;
  // The title is what remains after lifting, with spacing repaired. "Call mum tomorrow ." becomes
  // "Call mum.", and "Vsak teden jutri", made wholly of lifted words, gives an empty title.
  std::string title;
  // The found fields as compact JSON, without kind, title, people and chips.
  std::string fields;
  std::string chips;
  // Rows set these only when they link someone or start with "note:".
  std::string people = "[]";
  std::string kind = "todo";
};

class QuickAddLineTest : public testing::TestWithParam<LineCase> {};

// Every row parses against a newly built sample state and the same kToday.
TEST_P(QuickAddLineTest, ReadsTheLine) {
  const LineCase& c = GetParam();
  const kernel::StatePtr state = sampleState();
  Json got = quickAddToJson(parseQuickAdd(c.text, kToday, state.get()));
  EXPECT_EQ(got["kind"], c.kind);
  EXPECT_EQ(got["title"], c.title);
  EXPECT_EQ(kernel::toJsonText(got["people"]), c.people);
  EXPECT_EQ(chipsText(got["chips"]), c.chips);
  // Drops the parts checked above, plus the suggestion, which has its own test, leaving only found
  // fields. So "{}" in a row means no field was found.
  for (const char* key : {"kind", "title", "people", "chips", "suggestion"}) got.erase(key);
  EXPECT_EQ(kernel::toJsonText(got), c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    English, QuickAddLineTest,
    testing::Values(
        LineCase{"Call mum tomorrow 18:00 #home @ana remind 17:30 every week", "Call mum @ana",
                 R"({"context":"place:home","day":"2026-03-11","time":"18:00","duration":30,)"
                 R"("reminder":{"at":"2026-03-11T17:30:00"},"repeat":"weekly"})",
                 "day[9,17)tomorrow=2026-03-11 time[18,23)18:00=18:00 context[24,29)#home=home "
                 "person[30,34)@ana=ana reminder[35,47)remind 17:30=17:30 repeat[48,58)every week=weekly",
                 R"(["person:ana"])"},
        LineCase{"Call Alex #home fri 17:00 remind 1h", "Call Alex",
                 R"({"context":"place:home","day":"2026-03-13","time":"17:00","duration":30,"reminder":{"offset":-60}})",
                 "context[10,15)#home=home day[16,19)fri=2026-03-13 time[20,25)17:00=17:00 reminder[26,35)remind 1h=-60"},
        LineCase{"Pay rent due 1. 12.", "Pay rent", R"({"deadline":"2026-12-01"})",
                 "deadline[9,19)due 1. 12.=2026-12-01"},
        LineCase{"Pay rent due 1. 3.", "Pay rent", R"({"deadline":"2027-03-01"})",
                 "deadline[9,18)due 1. 3.=2027-03-01"},
        LineCase{"Standup every day 9:30", "Standup",
                 R"({"day":"2026-03-10","time":"09:30","duration":30,"repeat":"daily"})",
                 "repeat[8,17)every day=daily time[18,22)9:30=09:30"},
        LineCase{"Review for 1,5 h tomorrow", "Review", R"({"day":"2026-03-11","duration":90})",
                 "duration[7,16)for 1,5 h=90 day[17,25)tomorrow=2026-03-11"},
        LineCase{"Nap for 20minutes", "Nap for 20minutes", "{}", ""},
        LineCase{"Nap for 20 minutes", "Nap", R"({"duration":20})", "duration[4,18)for 20 minutes=20"},
        LineCase{"Trip for 2d", "Trip", R"({"duration":2880})", "duration[5,11)for 2d=2880"},
        LineCase{"Run for 0 min", "Run for 0 min", "{}", ""},
        LineCase{"Wait for 99999999999999999999999999 min", "Wait for 99999999999999999999999999 min", "{}", ""},
        LineCase{"Wait for 5000000 days", "Wait for 5000000 days", "{}", ""},
        LineCase{"Dentist remind at 8:15 thu", "Dentist",
                 R"({"day":"2026-03-12","reminder":{"at":"2026-03-12T08:15:00"}})",
                 "reminder[8,22)remind at 8:15=08:15 day[23,26)thu=2026-03-12"},
        LineCase{"Pills remind 30 min before", "Pills", R"({"reminder":{"offset":-30}})",
                 "reminder[6,26)remind 30 min before=-30"},
        LineCase{"Remind me later", "Remind me later", "{}", ""},
        LineCase{"Meet #unknowntag", "Meet #unknowntag", "{}", "unknown-tag[5,16)#unknowntag=unknowntag"},
        LineCase{"Two tags #home #office", "Two tags #office", R"({"context":"place:home"})",
                 "context[9,14)#home=home"},
        LineCase{"Desk #Office!", "Desk", R"({"context":"project:office"})", "context[5,13)#Office!=office"},
        LineCase{"Fix #1 bug", "Fix #1 bug", "{}", ""},
        LineCase{"9:30 10:00 sync", "10:00 sync", R"({"day":"2026-03-10","time":"09:30","duration":30})",
                 "time[0,4)9:30=09:30"},
        LineCase{"Call 24:00", "Call 24:00", "{}", ""},
        LineCase{"Lunch 12.30", "Lunch 12.30", "{}", ""},
        LineCase{"Run every days", "Run every days", "{}", ""},
        LineCase{"Call \"fri\"", "Call \"fri\"", "{}", ""},
        LineCase{"Call mum tomorrow .", "Call mum.", R"({"day":"2026-03-11"})", "day[9,17)tomorrow=2026-03-11"},
        LineCase{"Ask @ana and @ANA, @acme @nobody", "Ask @ana and @ANA, @acme @nobody", "{}",
                 "person[4,8)@ana=ana person[19,24)@acme=acme", R"(["person:ana","org:acme"])"},
        LineCase{"Čaj 😀 jutri", "Čaj 😀", R"({"day":"2026-03-11"})", "day[7,12)jutri=2026-03-11"},
        LineCase{"  note:  idea for a talk #home tomorrow @ana", "idea for a talk #home tomorrow @ana", "{}",
                 "person[40,44)@ana=ana", R"(["person:ana"])", "note"},
        LineCase{"Trip 1. 11. 2027 pack", "Trip pack", R"({"day":"2027-11-01"})", "day[5,16)1. 11. 2027=2027-11-01"}));

// The Slovenian words give the same fields as the English ones. After "⏰" a clock with a dot is
// read, though "Lunch 12.30" reads no time. "⏰" is a single UTF-16 unit, so "8.15" spans [11,15).
// "Vsak dan vaje" keeps "vaje" lower-case, so the remaining title is never capitalised.
INSTANTIATE_TEST_SUITE_P(
    Slovenian, QuickAddLineTest,
    testing::Values(
        LineCase{"Pokliči mamo jutri 18:00 #home @ana opomni ob 17:30 vsak teden", "Pokliči mamo @ana",
                 R"({"context":"place:home","day":"2026-03-11","time":"18:00","duration":30,)"
                 R"("reminder":{"at":"2026-03-11T17:30:00"},"repeat":"weekly"})",
                 "day[13,18)jutri=2026-03-11 time[19,24)18:00=18:00 context[25,30)#home=home "
                 "person[31,35)@ana=ana reminder[36,51)opomni ob 17:30=17:30 repeat[52,62)vsak teden=weekly",
                 R"(["person:ana"])"},
        LineCase{"Plačaj račun rok petek", "Plačaj račun", R"({"deadline":"2026-03-13"})",
                 "deadline[13,22)rok petek=2026-03-13"},
        LineCase{"Tek za 45 min vsako leto", "Tek", R"({"duration":45,"repeat":"yearly"})",
                 "duration[4,13)za 45 min=45 repeat[14,24)vsako leto=yearly"},
        LineCase{"Sestanek pet 9:00 opomni 2 ur prej", "Sestanek",
                 R"({"day":"2026-03-13","time":"09:00","duration":30,"reminder":{"offset":-120}})",
                 "day[9,12)pet=2026-03-13 time[13,17)9:00=09:00 reminder[18,34)opomni 2 ur prej=-120"},
        LineCase{"Kosilo danes vsaki mesec", "Kosilo", R"({"day":"2026-03-10","repeat":"monthly"})",
                 "day[7,12)danes=2026-03-10 repeat[13,24)vsaki mesec=monthly"},
        LineCase{"Zdravnik ⏰ 8.15 čet", "Zdravnik", R"({"day":"2026-03-12","reminder":{"at":"2026-03-12T08:15:00"}})",
                 "reminder[9,15)⏰ 8.15=08:15 day[16,19)čet=2026-03-12"},
        LineCase{"Vsak dan vaje", "vaje", R"({"repeat":"daily"})", "repeat[0,8)Vsak dan=daily"}));

// The lines the capture has always read, with their settled results. Newer
// forms must leave every one of these exactly as it is.
INSTANTIATE_TEST_SUITE_P(
    Settled, QuickAddLineTest,
    testing::Values(
        LineCase{"Call Alex #home fri 17:00 remind 1h", "Call Alex",
                 R"({"context":"place:home","day":"2026-03-13","time":"17:00","duration":30,"reminder":{"offset":-60}})",
                 "context[10,15)#home=home day[16,19)fri=2026-03-13 time[20,25)17:00=17:00 reminder[26,35)remind 1h=-60"},
        LineCase{"Pay rent due 1. 12.", "Pay rent", R"({"deadline":"2026-12-01"})",
                 "deadline[9,19)due 1. 12.=2026-12-01"},
        LineCase{"Standup every day 9:30", "Standup",
                 R"({"day":"2026-03-10","time":"09:30","duration":30,"repeat":"daily"})",
                 "repeat[8,17)every day=daily time[18,22)9:30=09:30"},
        LineCase{"Review for 1,5 h tomorrow", "Review", R"({"day":"2026-03-11","duration":90})",
                 "duration[7,16)for 1,5 h=90 day[17,25)tomorrow=2026-03-11"},
        LineCase{"Dentist remind at 8:15 thu", "Dentist",
                 R"({"day":"2026-03-12","reminder":{"at":"2026-03-12T08:15:00"}})",
                 "reminder[8,22)remind at 8:15=08:15 day[23,26)thu=2026-03-12"},
        LineCase{"Meet #unknowntag", "Meet #unknowntag", "{}", "unknown-tag[5,16)#unknowntag=unknowntag"},
        LineCase{"Two tags #home #office", "Two tags #office", R"({"context":"place:home"})",
                 "context[9,14)#home=home"},
        LineCase{"9:30 10:00 sync", "10:00 sync", R"({"day":"2026-03-10","time":"09:30","duration":30})",
                 "time[0,4)9:30=09:30"},
        LineCase{"note: idea for a talk", "idea for a talk", "{}", "", "[]", "note"},
        LineCase{"Run every days", "Run every days", "{}", ""},
        LineCase{"Lunch 12.30", "Lunch 12.30", "{}", ""},
        LineCase{"Call \"fri\"", "Call \"fri\"", "{}", ""},
        LineCase{"Call fri", "Call", R"({"day":"2026-03-13"})", "day[5,8)fri=2026-03-13"},
        LineCase{"Ship tue", "Ship", R"({"day":"2026-03-17"})", "day[5,8)tue=2026-03-17"},
        LineCase{"Plan next week", "Plan", R"({"day":"2026-03-16"})", "day[5,14)next week=2026-03-16"},
        LineCase{"Renew +3d", "Renew", R"({"day":"2026-03-13"})", "day[6,9)+3d=2026-03-13"},
        LineCase{"Renew +2w", "Renew", R"({"day":"2026-03-24"})", "day[6,9)+2w=2026-03-24"},
        LineCase{"Trip 1.11.2027", "Trip", R"({"day":"2027-11-01"})", "day[5,14)1.11.2027=2027-11-01"},
        LineCase{"Trip 1. 3.", "Trip", R"({"day":"2027-03-01"})", "day[5,10)1. 3.=2027-03-01"},
        LineCase{"Trip 2026-03-20", "Trip", R"({"day":"2026-03-20"})", "day[5,15)2026-03-20=2026-03-20"},
        LineCase{"Call tom yesterday weekend", "Call tom yesterday weekend", "{}", ""},
        LineCase{"Vsak teden jutri", "", R"({"day":"2026-03-11","repeat":"weekly"})",
                 "repeat[0,10)Vsak teden=weekly day[11,16)jutri=2026-03-11"}));

// Repeats beyond the preset words and the relative and named days.
INSTANTIATE_TEST_SUITE_P(
    RepeatsAndDays, QuickAddLineTest,
    testing::Values(
        LineCase{"Write report every monday 9:00", "Write report",
                 R"({"day":"2026-03-16","time":"09:00","duration":30,"repeat":"weekly"})",
                 "repeat[13,25)every monday=weekly time[26,30)9:00=09:00"},
        LineCase{"Yoga every tuesday", "Yoga", R"({"day":"2026-03-10","repeat":"weekly"})",
                 "repeat[5,18)every tuesday=weekly"},
        LineCase{"Gym every mon 20. 3.", "Gym", R"({"day":"2026-03-20","repeat":"weekly"})",
                 "repeat[4,13)every mon=weekly day[14,20)20. 3.=2026-03-20"},
        LineCase{"Standup every weekday", "Standup", R"({"repeat":"weekdays"})",
                 "repeat[8,21)every weekday=weekdays"},
        LineCase{"Water plants every 3 days", "Water plants",
                 R"({"repeat":"nuvra:{\"unit\":\"day\",\"interval\":3,\"basis\":\"schedule\"}"})",
                 "repeat[13,25)every 3 days=nuvra:{\"unit\":\"day\",\"interval\":3,\"basis\":\"schedule\"}"},
        LineCase{"Sync every 1 week", "Sync", R"({"repeat":"weekly"})", "repeat[5,17)every 1 week=weekly"},
        LineCase{"Review every other week", "Review",
                 R"({"repeat":"nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\"}"})",
                 "repeat[7,23)every other week=nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\"}"},
        LineCase{"Lunch every other friday", "Lunch",
                 R"({"day":"2026-03-13","repeat":"nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\"}"})",
                 "repeat[6,24)every other friday=nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\"}"},
        LineCase{"Pay rent every month on the 1st", "Pay rent",
                 R"({"day":"2026-04-01","repeat":"nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":1}"})",
                 "repeat[9,31)every month on the 1st=nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":1}"},
        LineCase{"Backup every 2 months on the 31st", "Backup",
                 R"({"day":"2026-03-31","repeat":"nuvra:{\"unit\":\"month\",\"interval\":2,\"basis\":\"schedule\",\"anchor\":31}"})",
                 "repeat[7,33)every 2 months on the 31st=nuvra:{\"unit\":\"month\",\"interval\":2,\"basis\":\"schedule\",\"anchor\":31}"},
        LineCase{"Invoice every month on the 10th", "Invoice",
                 R"({"day":"2026-03-10","repeat":"nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":10}"})",
                 "repeat[8,31)every month on the 10th=nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":10}"},
        LineCase{"Taxes every last day of the month", "Taxes",
                 R"({"day":"2026-03-31","repeat":"nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":\"last\"}"})",
                 "repeat[6,33)every last day of the month=nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":\"last\"}"},
        LineCase{"Call in 2 weeks", "Call", R"({"day":"2026-03-24"})", "day[5,15)in 2 weeks=2026-03-24"},
        LineCase{"Call in 1 month", "Call", R"({"day":"2026-04-10"})", "day[5,15)in 1 month=2026-04-10"},
        LineCase{"Renew due in 10 days", "Renew", R"({"deadline":"2026-03-20"})",
                 "deadline[6,20)due in 10 days=2026-03-20"},
        LineCase{"Call next fri", "Call", R"({"day":"2026-03-20"})", "day[5,13)next fri=2026-03-20"},
        LineCase{"Call next monday", "Call", R"({"day":"2026-03-16"})", "day[5,16)next monday=2026-03-16"},
        LineCase{"Trip 15 jan", "Trip", R"({"day":"2027-01-15"})", "day[5,11)15 jan=2027-01-15"},
        LineCase{"Trip jan 15, 2028 pack", "Trip pack", R"({"day":"2028-01-15"})", "day[5,17)jan 15, 2028=2028-01-15"},
        LineCase{"Trip 20th March", "Trip", R"({"day":"2026-03-20"})", "day[5,15)20th March=2026-03-20"},
        LineCase{"Trip 31 feb", "Trip 31 feb", "{}", ""},
        LineCase{"Follow up on the call yesterday", "Follow up on the call yesterday", "{}", ""}));

// A repeat naming a weekday also sets the first day: "every monday" gives 2026-03-16 and "every
// tuesday" gives today. An explicit date such as "20. 3." wins over it. A plain interval of 1
// becomes the preset word ("every 1 week" is "weekly"), while larger intervals and anchors become
// a rule string. An anchor already past moves to next month: "5." gives 2026-04-05.
// "next"/"naslednjo" names the day in the following week, so "naslednjo sredo" gives 2026-03-18.
INSTANTIATE_TEST_SUITE_P(
    RepeatsAndDaysSlovenian, QuickAddLineTest,
    testing::Values(
        LineCase{"Poročilo vsak ponedeljek 9:00", "Poročilo",
                 R"({"day":"2026-03-16","time":"09:00","duration":30,"repeat":"weekly"})",
                 "repeat[9,24)vsak ponedeljek=weekly time[25,29)9:00=09:00"},
        LineCase{"Vsako sredo joga", "joga", R"({"day":"2026-03-11","repeat":"weekly"})",
                 "repeat[0,11)Vsako sredo=weekly"},
        LineCase{"Sestanek vsak delavnik", "Sestanek", R"({"repeat":"weekdays"})",
                 "repeat[9,22)vsak delavnik=weekdays"},
        LineCase{"Zalivaj vsake 3 dni", "Zalivaj",
                 R"({"repeat":"nuvra:{\"unit\":\"day\",\"interval\":3,\"basis\":\"schedule\"}"})",
                 "repeat[8,19)vsake 3 dni=nuvra:{\"unit\":\"day\",\"interval\":3,\"basis\":\"schedule\"}"},
        LineCase{"Poročilo vsaka 2 tedna", "Poročilo",
                 R"({"repeat":"nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\"}"})",
                 "repeat[9,22)vsaka 2 tedna=nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\"}"},
        LineCase{"Tek vsak drugi dan", "Tek",
                 R"({"repeat":"nuvra:{\"unit\":\"day\",\"interval\":2,\"basis\":\"schedule\"}"})",
                 "repeat[4,18)vsak drugi dan=nuvra:{\"unit\":\"day\",\"interval\":2,\"basis\":\"schedule\"}"},
        LineCase{"Najemnina vsak mesec 5.", "Najemnina",
                 R"({"day":"2026-04-05","repeat":"nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":5}"})",
                 "repeat[10,23)vsak mesec 5.=nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":5}"},
        LineCase{"Najemnina vsak zadnji dan v mesecu", "Najemnina",
                 R"({"day":"2026-03-31","repeat":"nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":\"last\"}"})",
                 "repeat[10,34)vsak zadnji dan v mesecu=nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":\"last\"}"},
        LineCase{"Najemnina vsak mesec 1. 12.", "Najemnina", R"({"day":"2026-12-01","repeat":"monthly"})",
                 "repeat[10,20)vsak mesec=monthly day[21,27)1. 12.=2026-12-01"},
        LineCase{"Kliči čez 3 dni", "Kliči", R"({"day":"2026-03-13"})", "day[6,15)čez 3 dni=2026-03-13"},
        LineCase{"Kliči cez 2 tedna", "Kliči", R"({"day":"2026-03-24"})", "day[6,17)cez 2 tedna=2026-03-24"},
        LineCase{"Kliči čez 2 meseca", "Kliči", R"({"day":"2026-05-10"})", "day[6,18)čez 2 meseca=2026-05-10"},
        LineCase{"Sestanek naslednji petek", "Sestanek", R"({"day":"2026-03-20"})",
                 "day[9,24)naslednji petek=2026-03-20"},
        LineCase{"Sestanek naslednjo sredo", "Sestanek", R"({"day":"2026-03-18"})",
                 "day[9,24)naslednjo sredo=2026-03-18"},
        LineCase{"Izlet 15. januarja", "Izlet", R"({"day":"2027-01-15"})", "day[6,18)15. januarja=2027-01-15"},
        LineCase{"Izlet 20. marec 2027", "Izlet", R"({"day":"2027-03-20"})", "day[6,20)20. marec 2027=2027-03-20"},
        LineCase{"Kliči včeraj", "Kliči včeraj", "{}", ""}));

// Titles that merely hold "every", "in", "next" or a number keep their words.
INSTANTIATE_TEST_SUITE_P(
    OrdinaryWords, QuickAddLineTest,
    testing::Values(LineCase{"Read every book on the list", "Read every book on the list", "{}", ""},
                    LineCase{"Check in with Ana", "Check in with Ana", "{}", ""},
                    LineCase{"Sleep in 3 rooms", "Sleep in 3 rooms", "{}", ""},
                    LineCase{"Stretch every 2 hours", "Stretch every 2 hours", "{}", ""},
                    LineCase{"Thank every other guest", "Thank every other guest", "{}", ""},
                    LineCase{"Walk every dog", "Walk every dog", "{}", ""},
                    LineCase{"Test every 400 days", "Test every 400 days", "{}", ""},
                    LineCase{"Praise every 15th visitor", "Praise every 15th visitor", "{}", ""},
                    LineCase{"Plan the next step", "Plan the next step", "{}", ""},
                    LineCase{"Buy 3 days of food", "Buy 3 days of food", "{}", ""},
                    LineCase{"Pozdravi vsakega drugega", "Pozdravi vsakega drugega", "{}", ""},
                    LineCase{"Vsak drugi človek", "Vsak drugi človek", "{}", ""},
                    LineCase{"Pokliči vsake toliko", "Pokliči vsake toliko", "{}", ""}));

// A bare title word is offered when it names exactly one live person by first name or handle,
// ignoring case. "Maja" fits two people, so "Ana" is offered instead, its span [20,23) stopping
// before the period. The label uses the record's written first name, "Žan". No suggestion comes
// for someone already linked with "@", for the user, an archived person, an organisation, or a
// word inside a tag.
TEST(QuickAdd, SuggestsOnePersonByShortNameOrHandle) {
  const kernel::StatePtr state = sampleState();
  const struct {
    std::string text;
    std::string suggestion;  // compact JSON, or empty for none
  } cases[] = {
      {"Call bojan tomorrow",
       R"({"id":"person:bojan","label":"Link @Bojan?","word":"bojan","start":5,"end":10,"insert":"@bojan"})"},
      {"Lunch with Maja and Ana.",
       R"({"id":"person:ana","label":"Link @Ana?","word":"Ana","start":20,"end":23,"insert":"@ana"})"},
      {"Tea with Zan", R"({"id":"person:zan","label":"Link @Žan?","word":"Zan","start":9,"end":12,"insert":"@zan"})"},
      {"Call @ana about ana", ""},
      {"Call mervo and olga", ""},
      {"Call acme", ""},
      {"Go #bojan", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Json got = quickAddToJson(parseQuickAdd(c.text, kToday, state.get()));
    // A missing suggestion compares as the empty string, so rows expecting none fail if any
    // appears.
    EXPECT_EQ(got.contains("suggestion") ? kernel::toJsonText(got["suggestion"]) : "", c.suggestion);
  }
  EXPECT_FALSE(parseQuickAdd("Call bojan", kToday, nullptr).suggestion.has_value());
  // A note line offers no suggestion even though "bojan" matches. In the table, a note lifts only
  // people, and keeps tags and days in its title. Its offsets, such as [40,44), count from the
  // untrimmed input, leading spaces included.
  EXPECT_FALSE(parseQuickAdd("note: Call bojan", kToday, state.get()).suggestion.has_value());
}

// The tags, handles and people a parse reads are carried from state to
// state while no project, place, person or organisation changes; after each
// change of a run they equal those of a fresh state of the same records.
TEST(QuickAdd, ReadsAfterEachChangeEqualThoseOfAFreshState) {
  // Pairs the record the state holds now under the id with the new record. `drop` passes nullptr
  // as the new record instead. Both read the state the change is applied to, so the current record
  // is taken at that step.
  const auto set = [](const Json& record) {
    return [record](const kernel::State& at) {
      const std::string id = record.at("id").get<std::string>();
      return kernel::ChangeSet{{kernel::ChangeKind::kRec, id, at.record(id), std::make_shared<const Json>(record)}};
    };
  };
  const auto drop = [](const std::string& id) {
    return [id](const kernel::State& at) { return kernel::ChangeSet{{kernel::ChangeKind::kRec, id, at.record(id), nullptr}}; };
  };
  const Json todo = {{"id", "item:t1"}, {"type", "item"}, {"title", "T"}, {"task", {{"status", "todo"}, {"done", nullptr}}}};
  Json renamed = todo;
  renamed["title"] = "T2";
  Json archivedBojan = page("person:bojan", "Bojan Kranjc", "handle", "bojan");
  archivedBojan["archived"] = "2026-03-01T00:00:00";
  const struct {
    const char* name;
    std::function<kernel::ChangeSet(const kernel::State&)> change;
  } steps[] = {
      {"a todo added", set(todo)},
      {"a place added", set(page("place:gym", "Gym", "tag", "gym"))},
      {"a todo changed", set(renamed)},
      {"a handle changed", set(page("person:ana", "Ana Novak", "handle", "anita"))},
      {"a person archived", set(archivedBojan)},
      {"an older place takes a tag", set(page("place:office2", "Old office", "tag", "office", "2025-01-01T00:00:00"))},
      {"a project removed", drop("project:office")},
      {"an organisation added", set(page("org:beta", "Beta", "handle", "beta"))},
      {"a todo removed", drop("item:t1")},
  };
  // Each text reaches a lookup that some step changes. "#gym" and "@beta" start matching once
  // their records are added. "@anita" matches after the rename. "Call bojan" loses its suggestion
  // once Bojan is archived. "#office" is affected by the older place and then by the project's
  // removal.
  const std::vector<std::string> texts = {"Call bojan #gym", "Meet @anita #office @beta", "Lunch with Ana #home", "Tea @ana @bojan"};
  const auto parses = [&texts](const kernel::State* state) {
    std::string out;
    for (const std::string& text : texts) out += kernel::toJsonText(quickAddToJson(parseQuickAdd(text, kToday, state))) + "\n";
    return out;
  };
  kernel::StatePtr state = sampleState();
  // Parses once before the run, so the first state already has its lookups and every later state
  // must carry or rebuild them.
  parses(state.get());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    state = kernel::applyChanges(state, step.change(*state));
    Json records = Json::array();
    // Copies every record out, so a state built from the same records, with nothing carried, gives
    // the reference parses.
    state->recs().forEach([&records](const std::string&, const kernel::RecordPtr& record) { records.push_back(*record); });
    // All four texts go into one string, so a failure names the step but not which text differed.
    EXPECT_EQ(parses(state.get()), parses(kernel::makeStateFromJson(records).get()));
  }
}

// With no records, "@ana" and "#home" match nothing and stay in the title. The day is still read,
// since it needs only today.
TEST(QuickAdd, WithoutStateFindsNoRecords) {
  const QuickAddResult result = parseQuickAdd("Call @ana #home fri", kToday, nullptr);
  EXPECT_EQ(result.title, "Call @ana #home");
  EXPECT_FALSE(result.context.has_value());
  EXPECT_TRUE(result.people.empty());
  EXPECT_EQ(result.day, std::optional<std::string>("2026-03-13"));
}

TEST(QuickAdd, TakesChipsBackAndAcceptsSuggestions) {
  const kernel::StatePtr state = sampleState();
  // "😀" takes two UTF-16 units, so "fri" spans [7,10). Once quoted it is no longer a day. The
  // following suggestion's span is counted in the quoted text, so acceptSuggestion must get that
  // same text to land on "bojan".
  const std::string text = "Čaj 😀 fri call bojan";
  const QuickAddResult first = parseQuickAdd(text, kToday, state.get());
  ASSERT_EQ(first.chips.size(), 1u);
  const std::string back = takeBackChip(text, first.chips[0].start, first.chips[0].end);
  EXPECT_EQ(back, "Čaj 😀 \"fri\" call bojan");
  const QuickAddResult second = parseQuickAdd(back, kToday, state.get());
  EXPECT_FALSE(second.day.has_value());
  EXPECT_EQ(second.title, "Čaj 😀 \"fri\" call bojan");
  ASSERT_TRUE(second.suggestion.has_value());
  EXPECT_EQ(acceptSuggestion(back, *second.suggestion), "Čaj 😀 \"fri\" call @bojan");

  // A chip spanning several words is quoted as one run, and the next parse leaves all of them in
  // the title.
  const std::string line = "Meet remind 1h before";
  const QuickAddResult reminded = parseQuickAdd(line, kToday, state.get());
  ASSERT_EQ(reminded.chips.size(), 1u);
  EXPECT_EQ(takeBackChip(line, reminded.chips[0].start, reminded.chips[0].end), "Meet \"remind 1h before\"");
  EXPECT_EQ(parseQuickAdd("Meet \"remind 1h before\"", kToday, state.get()).title, "Meet \"remind 1h before\"");
  // Both offsets clamp to the two-character text, giving an empty span at its end, so only a pair
  // of quotation marks is appended.
  EXPECT_EQ(takeBackChip("ab", 5, 9), "ab\"\"");
}

// The first chip is the repeat, [13,25). After quoting it, the repeat and its Monday are gone.
// "9:30" is still read, and a time with no day falls on today, so the day moves from 2026-03-16 to
// 2026-03-10.
TEST(QuickAdd, TakingBackARepeatKeepsItsWordsAndItsDay) {
  const std::string text = "Write report every monday 9:00";
  const QuickAddResult first = parseQuickAdd(text, kToday, nullptr);
  ASSERT_EQ(first.chips.size(), 2u);
  const std::string back = takeBackChip(text, first.chips[0].start, first.chips[0].end);
  EXPECT_EQ(back, "Write report \"every monday\" 9:00");
  const QuickAddResult second = parseQuickAdd(back, kToday, nullptr);
  EXPECT_EQ(second.title, "Write report \"every monday\"");
  EXPECT_FALSE(second.repeat.has_value());
  EXPECT_EQ(second.day, std::optional<std::string>(kToday));
}

TEST(QuickAdd, AWeekdayRepeatStartsOnTheComingWorkingDayFromAWeekend) {
  // 2026-03-14 is a Saturday; the series starts on Monday.
  const QuickAddResult result = parseQuickAdd("Standup every weekday", "2026-03-14", nullptr);
  // On a working day such as the fixed Tuesday, "every weekday" sets no day at all. From Saturday
  // it sets the Monday two days later.
  EXPECT_EQ(result.repeat, std::optional<std::string>("weekdays"));
  EXPECT_EQ(result.day, std::optional<std::string>("2026-03-16"));
}

// "#HOME" matches both "home" (created 2026-01-01) and "Home" (created 2026-02-01), ignoring case,
// and the earlier record wins. The change test relies on the same rule when an older place takes
// "office".
TEST(QuickAdd, TheOlderRecordWinsASharedTag) {
  const kernel::StatePtr state = sampleState();
  EXPECT_EQ(parseQuickAdd("Sweep #HOME", kToday, state.get()).context, std::optional<std::string>("place:home"));
}

}  // namespace
}  // namespace nuvra::todos

#include "core/engine/vault_generator.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/engine.h"
#include "core/kernel/ids.h"
#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"
#include "core/ops/runner.h"
#include "core/dates/calendar.h"
#include "core/todos/rank.h"
#include "core/vault/default_document.h"
#include "core/vault/envelope.h"

namespace nuvra::engine {
namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  // The whole sequence of draws is fixed by the seed, so generated vaults depend only on the
  // recipe.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 <= n < bound
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
  // Inclusive on both ends: between(1, 4) draws from 1, 2, 3 or 4.
  int between(int low, int high) { return low + below(high - low + 1); }
  // True for the draws 0..percent-1 out of 100, so chance(30) holds for 30 of the 100 values.
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& from) { return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]; }
  // Uses one draw per byte and keeps its low 8 bits, so the number of bytes asked for shifts every
  // later draw.
  std::vector<std::uint8_t> bytes(std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(next() & 0xff);
    return out;
  }

 private:
  std::uint64_t state_;
};

// The order of entries in these lists is part of the output: `pick` indexes them, and changing any
// list changes every generated vault.
const std::vector<std::string> kVerbs = {"Call", "Email", "Buy", "Fix", "Write", "Review", "Plan", "Book",
                                         "Pay", "Clean", "Prepare", "Send", "Check", "Order", "Read", "Draft"};
const std::vector<std::string> kThings = {
    "the quarterly report", "groceries", "dentist appointment", "car insurance", "birthday present",
    "train tickets", "kitchen tap", "blog post", "invoice for March", "garden hose", "tax return",
    "meeting notes", "holiday photos", "bike lights", "library books", "team offsite", "new passport",
    "roof gutter", "conference talk", "piano lesson", "school forms", "electricity bill", "wedding RSVP",
    "backup drive", "winter tyres", "recipe for Sunday", "čevapčiči for the party", "Škoda service"};
const std::vector<std::string> kProjectNames = {
    "Home", "Garden", "Work", "Side project", "Travel", "Health", "Finance", "House move", "Writing",
    "Learning Slovene", "Kids", "Car", "Renovation", "Photography", "Volunteering", "Wedding"};
const std::vector<std::string> kPlaceNames = {"Office", "Ljubljana", "Supermarket", "Gym", "Cottage",
                                              "Library", "Post office", "Maribor", "Airport", "Café"};
const std::vector<std::string> kPeople = {"Ana Novak", "Luka Kranjc", "Maja Horvat", "Jan Zupan",
                                          "Nina Kovač", "Tim Potočnik", "Eva Mlakar", "Žiga Vidmar",
                                          "Sara Golob", "Matej Turk", "Lea Bizjak", "Rok Kos"};
const std::vector<std::string> kRepeats = {"daily", "weekly", "monthly", "weekdays", "yearly"};
const std::vector<std::string> kSteps = {"Find the number", "Ask about price", "Compare options", "Decide",
                                         "Write it down", "Pack", "Confirm by mail", "Pay the deposit"};
// Appended to quick-add text; the empty tail leaves the title unchanged.
const std::vector<std::string> kCaptureTails = {" tomorrow", " fri 9:00", " next week", " today 18h",
                                                " in 3 days", " mon", ""};

// A heading line, then 1 to 4 paragraphs of 12 to 60 random phrases each. About 30% of the
// paragraphs are followed by one open and one checked checklist line.
std::string noteText(Random& random, const std::string& title) {
  std::string text = "# " + title + "\n\n";
  const int paragraphs = random.between(1, 4);
  for (int p = 0; p < paragraphs; ++p) {
    const int words = random.between(12, 60);
    for (int w = 0; w < words; ++w) {
      text += (w == 0 ? "" : " ") + random.pick(kThings);
    }
    text += ".\n\n";
    if (random.chance(30)) text += "- [ ] " + random.pick(kSteps) + "\n- [x] " + random.pick(kSteps) + "\n\n";
  }
  return text;
}

// Runs operations one at a time on a kernel state, as the write path would,
// with a clock that moves forward a little between them.
class Runner {
 public:
  Runner(Engine& engine, const Json& document, const VaultRecipe& recipe, int plannedOps)
      : engine_(engine), random_(recipe.seed) {
    std::vector<kernel::RecordPtr> records;
    for (const Json& record : document["recs"]) records.push_back(std::make_shared<const Json>(record));
    state_ = kernel::makeState(records);
    // The operations run over the 90 days before `today`, in the morning
    // hours of the last day at the latest.
    startMinutes_ = dayNumber(todos::addDays(recipe.today, -90)) * 1440 + 8 * 60;
    stepMinutes_ = std::max(1, (90 * 1440 - 60) / std::max(1, plannedOps));
  }

  Random& random() { return random_; }
  const kernel::StatePtr& state() const { return state_; }
  std::size_t operations() const { return operations_; }
  std::vector<std::string>& activity() { return activity_; }

  // The id combines the clock's milliseconds with 10 random bytes, so it is repeatable for a given
  // recipe.
  std::string freshId(const std::string& prefix) {
    return prefix + kernel::makeId(nowMs(), random_.bytes(10));
  }

  // Computed from the count of operations run so far: the civil day, "T", the time of day from
  // timeOfMinutes, and ":00" seconds.
  std::string now() const {
    const std::int64_t minutes = startMinutes_ + static_cast<std::int64_t>(operations_) * stepMinutes_;
    const todos::CivilDay day = todos::civilFromDays(minutes / 1440);
    return todos::makeDay(day.year, day.month, day.day) + "T" + todos::timeOfMinutes(static_cast<double>(minutes % 1440)) +
           ":00";
  }

  // Runs one operation through ops::execOp on the current state. Each call gets a distinct opId,
  // "gen-" plus its sequence number. The environment's random bytes come from the same generator,
  // and the journal lookup always answers null. On refusal, the error is rethrown with the
  // operation's name in front of the message, keeping its code and field. The state and activity
  // change, and the clock advances, only when the operation succeeds. Returns the toast, or a null
  // Json when there is none.
  Json run(const std::string& op, const Json& args) {
    ops::Call call;
    call.opId = "gen-" + std::to_string(operations_);
    call.op = op;
    call.args = args;
    call.at = now();
    call.actor.device = "mac";
    ops::Env env;
    env.now = call.at;
    env.nowMs = nowMs();
    env.randomBytes = [this]() -> std::optional<std::vector<std::uint8_t>> { return random_.bytes(10); };
    env.journal = [](const std::string&) -> const ops::RunResult* { return nullptr; };
    ops::ExecOutcome outcome = [&] {
      try {
        return ops::execOp(engine_.ops(), state_, call, env);
      } catch (const ops::OpError& error) {
        throw ops::OpError(error.code(), op + " refused: " + error.message(), error.field());
      }
    }();
    state_ = std::move(outcome.state);
    for (const Json& line : outcome.result.activity) activity_.push_back(kernel::toJsonText(line));
    ++operations_;
    return outcome.result.toast ? *outcome.result.toast : Json();
  }

 private:
  static std::int64_t dayNumber(const std::string& day) {
    const std::optional<todos::CivilDay> civil = todos::readDay(day);
    return todos::daysFromCivil(civil->year, civil->month, civil->day);
  }
  // The same instant as `now()`, in milliseconds.
  double nowMs() const {
    const std::int64_t minutes = startMinutes_ + static_cast<std::int64_t>(operations_) * stepMinutes_;
    return static_cast<double>(minutes) * 60000.0;
  }

  Engine& engine_;
  Random random_;
  kernel::StatePtr state_;
  std::int64_t startMinutes_ = 0;
  std::int64_t stepMinutes_ = 1;
  std::size_t operations_ = 0;
  std::vector<std::string> activity_;
};

struct Todo {
  std::string id;
  int depth = 0;
  bool repeats = false;
  bool hasChildren = false;
};

// Writes the document text by hand, in the key order version, recs, bodies, activity, meta, prefs.
// Records and bodies come in the state's forEach order. Activity entries are already JSON text.
// With 500 lines and a limit of 50, `from` is 450 and only the newest 50 are written. The meta
// block is the default one, with rev and writes both set to the state's rev.
std::string documentText(const kernel::State& state, const std::vector<std::string>& activity,
                         std::size_t activityLimit) {
  std::string out = "{\"version\":2,\"recs\":[";
  bool first = true;
  state.recs().forEach([&](const std::string&, const kernel::RecordPtr& record) {
    if (!first) out += ',';
    first = false;
    kernel::appendJsonText(*record, out);
  });
  out += "],\"bodies\":[";
  first = true;
  state.bodies().forEach([&](const std::string& id, const kernel::BodyPtr& body) {
    if (!first) out += ',';
    first = false;
    kernel::appendJsonText(Json::array({id, body->text}), out);
  });
  out += "],\"activity\":[";
  const std::size_t from =
      activityLimit > 0 && activity.size() > activityLimit ? activity.size() - activityLimit : 0;
  for (std::size_t i = from; i < activity.size(); ++i) {
    if (i > from) out += ',';
    out += activity[i];
  }
  out += "],\"meta\":";
  Json meta = vault::defaultDocument()["meta"];
  meta["rev"] = state.rev();
  meta["writes"] = state.rev();
  kernel::appendJsonText(meta, out);
  out += ",\"prefs\":{}}";
  return out;
}

}  // namespace

GeneratedVault generateVault(const VaultRecipe& recipe) {
  // Checked before anything runs, so the Runner never reads a bad day.
  if (recipe.todos < 0) ops::invalid("The number of todos can't be negative");
  if (!todos::isRealDay(recipe.today)) ops::invalid("Bad day", "today");
  Engine engine;
  const Json seed = vault::defaultDocument();
  // About 1.7 operations per todo; the clock spreads them over 90 days.
  Runner runner(engine, seed, recipe, recipe.todos * 17 / 10 + 64);
  Random& random = runner.random();
  const std::string& today = recipe.today;

  const int projectCount = std::clamp(recipe.todos / 250, 3, 80);
  const int placeCount = std::clamp(recipe.todos / 1000, 2, 20);
  std::vector<std::string> projects;
  for (int i = 0; i < projectCount; ++i) {
    const std::string id = runner.freshId("project:");
    std::string title = kProjectNames[static_cast<std::size_t>(i) % kProjectNames.size()];
    // Names repeat with a number once the list runs out: with 16 project names, the 17th project
    // (i = 16) is "Home 2".
    if (i >= static_cast<int>(kProjectNames.size())) title += " " + std::to_string(i / kProjectNames.size() + 1);
    runner.run("page.create", {{"type", "project"}, {"id", id}, {"title", title},
                               {"boundFolderId", runner.freshId("folder:")}});
    projects.push_back(id);
  }
  std::vector<std::string> places;
  for (int i = 0; i < placeCount; ++i) {
    const std::string id = runner.freshId("place:");
    std::string title = kPlaceNames[static_cast<std::size_t>(i) % kPlaceNames.size()];
    if (i >= static_cast<int>(kPlaceNames.size())) title += " " + std::to_string(i / kPlaceNames.size() + 1);
    runner.run("page.create", {{"type", "place"}, {"id", id}, {"title", title},
                               {"boundFolderId", runner.freshId("folder:")}});
    places.push_back(id);
  }
  std::vector<std::string> people;
  for (const std::string& name : kPeople) {
    const std::string id = runner.freshId("person:");
    runner.run("page.create", {{"type", "person"}, {"id", id}, {"title", name}});
    people.push_back(id);
  }

  std::vector<Todo> todos;
  todos.reserve(static_cast<std::size_t>(recipe.todos));
  int created = 0;
  // New todos go to the top as todo.add would put them; the rank is given
  // so that the operation need not search every todo for the lowest one.
  std::optional<std::string> lowest;
  while (created < recipe.todos) {
    Todo todo;
    todo.id = runner.freshId("item:");
    const std::string title = random.pick(kVerbs) + " " + random.pick(kThings);
    Json args = {{"id", todo.id}};
    Json fields = Json::object();
    // Quick-add text goes in args, while a plain title goes in fields.
    if (random.chance(15)) {
      // Typed through quick add, as most todos are.
      args["text"] = title + random.pick(kCaptureTails);
    } else {
      fields["text"] = title;
    }
    // Draws from 0..99: 0–39 plan a day within -30..+60 days (40%), 40–47 mark someday (8%), 48–50
    // mark today's evening (3%), 51–60 send to the inbox (10%), and the rest stay unplanned. A
    // time, when drawn, is 14..40 half hours, which is 07:00 to 20:00.
    const int plan = random.below(100);
    if (plan < 40) {
      fields["day"] = todos::addDays(today, random.between(-30, 60));
      if (random.chance(25)) fields["time"] = todos::timeOfMinutes(random.between(14, 40) * 30);
    } else if (plan < 48) {
      fields["someday"] = true;
    } else if (plan < 51) {
      fields["day"] = today;
      fields["evening"] = today;
    } else if (plan < 61) {
      fields["inbox"] = true;
    }
    if (random.chance(10)) fields["deadline"] = todos::addDays(today, random.between(-10, 45));
    if (random.chance(35)) fields["project"] = random.pick(projects);
    else if (random.chance(10)) fields["context"] = random.pick(places);
    if (random.chance(5)) fields["people"] = Json::array({random.pick(people)});
    if (random.chance(4)) {
      fields["repeat"] = random.pick(kRepeats);
      todo.repeats = true;
    }
    if (fields.contains("day") && random.chance(12)) {
      if (random.chance(60)) {
        fields["reminder"] = {{"at", fields["day"].get<std::string>() + "T" +
                                         todos::timeOfMinutes(random.between(14, 40) * 30) + ":00"}};
      } else {
        fields["reminder"] = {{"offset", -15 * random.between(0, 8)}};
      }
    }
    if (random.chance(8)) fields["notes"] = noteText(random, title);
    if (random.chance(6)) fields["status"] = random.chance(50) ? "doing" : "waiting";
    lowest = todos::rankBetween(std::nullopt, lowest ? std::optional<std::string_view>(*lowest) : std::nullopt);
    fields["rank"] = *lowest;
    args["fields"] = fields;
    runner.run("todo.add", args);
    ++created;

    // Nest under a recent todo, a few levels deep at most.
    if (!todos.empty() && random.chance(18)) {
      const std::size_t window = std::min<std::size_t>(todos.size(), 40);
      Todo& parent = todos[todos.size() - 1 - static_cast<std::size_t>(random.below(static_cast<int>(window)))];
      const kernel::RecordPtr parentRecord = runner.state()->record(parent.id);
      // Subtasks go under todos that are still available (not trashed).
      if (parent.depth < 4 && parentRecord && parentRecord->value("archived", Json()).is_null()) {
        runner.run("nuvra.subtask", {{"ids", Json::array({todo.id})}, {"parent", parent.id}});
        todo.depth = parent.depth + 1;
        parent.hasChildren = true;
      }
    }
    if (random.chance(6)) {
      const int steps = random.between(2, 5);
      for (int s = 0; s < steps; ++s) {
        // The checklist key comes from makeId with a time of 0. Reusing the same key in the second
        // call marks that step done.
        const std::string key = kernel::makeId(0, random.bytes(10));
        runner.run("nuvra.check", {{"id", todo.id}, {"key", key}, {"text", random.pick(kSteps)}});
        if (random.chance(40)) runner.run("nuvra.check", {{"id", todo.id}, {"key", key}, {"done", true}});
      }
    }
    if (random.chance(5)) runner.run("todo.plan", {{"id", todo.id}, {"day", todos::addDays(today, random.between(0, 30))}});
    if (random.chance(3)) runner.run("todo.edit", {{"id", todo.id}, {"text", title + " (again)"}});
    todos.push_back(todo);

    // Complete or trash an older todo now and then, so finished work trails
    // behind the new.
    if (todos.size() > 20 && random.chance(30)) {
      const Todo& old = todos[static_cast<std::size_t>(random.below(static_cast<int>(todos.size()) - 10))];
      const kernel::RecordPtr record = runner.state()->record(old.id);
      const Json& task = record->at("task");
      const bool open = task.value("status", "") != "done" && (*record)["archived"].is_null();
      if (open && random.chance(88)) {
        Json toggle = {{"id", old.id}};
        if (old.repeats && created < recipe.todos) {
          Todo next;
          next.id = runner.freshId("item:");
          next.repeats = true;
          toggle["nextId"] = next.id;
          runner.run("todo.toggle", toggle);
          if (runner.state()->record(next.id)) {
            todos.push_back(next);
            ++created;
          }
        } else {
          runner.run("todo.toggle", toggle);
        }
      } else if (open && !old.hasChildren) {
        runner.run("delete", {{"id", old.id}});
      }
    }
  }

  GeneratedVault out;
  out.text = documentText(*runner.state(), runner.activity(), recipe.activityLimit);
  out.records = runner.state()->recs().size();
  out.bodies = runner.state()->bodies().size();
  out.activity = recipe.activityLimit > 0 ? std::min(recipe.activityLimit, runner.activity().size())
                                          : runner.activity().size();
  out.operations = runner.operations();
  runner.state()->recs().forEach([&](const std::string&, const kernel::RecordPtr& record) {
    // Counts every record with a task facet, trashed ones included.
    if (record->contains("task")) ++out.todos;
  });
  if (out.text.size() > vault::kMaxDocumentBytes) {
    ops::invalid("Vault is full. Export a backup before removing items.");
  }
  // The engine's own door: the document must open as a stored vault would.
  engine.call("engine.open", {{"documentText", out.text}});
  return out;
}

}  // namespace nuvra::engine

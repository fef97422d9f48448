// lantern: runs the game, in a window (SdlHost) or headless (HeadlessHost);
// see README.md.
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_services.h"
#include "headless_host.h"
#include "monkey.h"
#include "platform/app/app_services.h"
#include "platform/backend/http/fixture_web_client.h"
#include "platform/backend/sdl/desktop_loop.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/base/text_file.h"
#include "platform/io/scene_manager.h"
#include "platform/io/script.h"
#include "sdl_host.h"
#include "session.h"

namespace {

// Events a window run keeps (some 2 MB at most of a long play).
constexpr std::size_t kPlayedLogEvents = 5000;

constexpr const char* kUsage =
    "usage: lantern [--headless] [--scene NAME|NUMBER] [--script FILE]\n"
    "               [--seconds S | --frames N] [--dt SECONDS] [--dump FILE.json]\n"
    "               [--data-dir DIR] [--content DIR] [--verbose] [--screenshot FILE.png]\n"
    "               [--online] [--web-fixtures DIR]\n"
    "       lantern --headless --monkey SEED [--events N] [--dt SECONDS] [--data-dir DIR]\n"
    "               [--content DIR] [--verbose]\n";

constexpr const char* kOptions =
    "\n"
    "Plays Lantern Lane in a window, or headless for tests and tools (README.md).\n"
    "\n"
    "  --headless          no window; a --script run is always headless, and a window\n"
    "                      run without a display goes headless by itself\n"
    "  --scene NAME|NUMBER the first scene, by name or by number in build.json;\n"
    "                      default 0, the main menu\n"
    "  --script FILE       touches, taps, drags and keys to play (README.md, Scripts)\n"
    "  --seconds S         run round(S / dt) frames (0 to 86400)\n"
    "  --frames N          run exactly N frames (0: just load the scene); without\n"
    "                      either, until the script ends, else one second\n"
    "  --dt SECONDS        fixed frame delta, default 1/60 (above 0, at most 1)\n"
    "  --dump FILE.json    write the world's state after the last frame (- : to\n"
    "                      standard output, and nothing else goes there)\n"
    "  --screenshot FILE.png  write the last frame as a PNG (checked before the run)\n"
    "  --data-dir DIR      the persistent data folder (settings, room saves); default\n"
    "                      $XDG_DATA_HOME/lantern-lane or ~/.local/share/lantern-lane\n"
    "  --content DIR       the content folder; default ./content, else the source tree's\n"
    "  --verbose           echo the debug log to standard error\n"
    "  --online            a headless run where the device reports the network as\n"
    "                      reachable (window runs always are); without --web-fixtures\n"
    "                      every request fails as without a network\n"
    "  --web-fixtures DIR  web answers from files: a URL's path names a file under DIR\n"
    "                      whose bytes are the answer; no such file fails that request\n"
    "  --monkey SEED       the soak: seeded random taps, drags, buttons and back keys\n"
    "                      from the menu on, instead of a script (README.md, The monkey)\n"
    "  --events N          the monkey's events, one a frame; default 10000\n"
    "  --help, -h          this text\n";

// The parsed command line. An optional tells "not given" from a real zero, as in --frames 0. For
// the plain strings empty means not given, which holds because parseArguments refuses empty values
// for them.
struct Options {
    bool headless = false;
    bool help = false;
    bool verbose = false;
    bool online = false;
    std::string webFixtures;
    std::string scene;
    std::string script;
    std::optional<double> seconds;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    // dt always has a value, so this flag is what tells chooseHost whether a step was asked for.
    bool dtGiven = false;
    std::string screenshot;
    std::string dump;
    std::optional<std::string> dataDir;
    std::optional<std::string> content;
    std::optional<long long> monkeySeed;
    std::optional<long long> monkeyEvents;
};

// The whole text must be a number: "1.5s", " 1" and "+1" all fail, as from_chars skips neither
// spaces nor a plus sign. It does accept "inf" and "nan", hence the isfinite test.
bool toDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Decimal digits with an optional minus sign, and nothing after them. A number too large for long
// long fails through ec; negative ones pass, so callers check the range themselves.
bool toCount(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Returns an empty string, else what is wrong with the arguments.
std::string parseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Splits "--dt=0.02" into "--dt" and "0.02". Only the first equals sign counts, so a value
        // may contain others, and arguments not starting with "--" are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Refuses a switch written with a value, so "--verbose=1" is an error and not silently
        // taken as on.
        auto flag = [&](bool& target) {
            if (inlineValue)
                return false;
            target = true;
            return true;
        };
        std::string value;
        // Fills value from the text after the equals sign, else from the next argument, moving i
        // on so that the loop doesn't see it again. The next argument is taken whatever it looks
        // like, which is how "--dump -" works.
        auto take = [&] {
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        const std::string missing = arg + " needs a value";

        if (arg == "--headless" || arg == "--verbose" || arg == "--online" || arg == "--help" ||
            arg == "-h") {
            // The last branch serves both --help and -h.
            bool& target = arg == "--headless"  ? o.headless
                           : arg == "--verbose" ? o.verbose
                           : arg == "--online"  ? o.online
                                                : o.help;
            if (!flag(target))
                return arg + " takes no value";
        } else if (arg == "--scene") {
            // "--scene=" supplies a value, but an empty one, which would later read as "no scene
            // given"; so it counts as missing. The other text options do the same.
            if (!take() || value.empty())
                return missing;
            o.scene = value;
        } else if (arg == "--script") {
            if (!take() || value.empty())
                return missing;
            o.script = value;
        } else if (arg == "--screenshot") {
            if (!take() || value.empty())
                return missing;
            o.screenshot = value;
        } else if (arg == "--dump") {
            if (!take() || value.empty())
                return missing;
            o.dump = value;
        } else if (arg == "--data-dir") {
            if (!take() || value.empty())
                return missing;
            o.dataDir = value;
        } else if (arg == "--content") {
            if (!take() || value.empty())
                return missing;
            o.content = value;
        } else if (arg == "--web-fixtures") {
            if (!take() || value.empty())
                return missing;
            o.webFixtures = value;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!take())
                return missing;
            if (!toDouble(value, s) || s < 0 || s > 86400)
                return "--seconds wants a number of seconds from 0 to 86400, got \"" + value + "\"";
            o.seconds = s;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!take())
                return missing;
            if (!toCount(value, n) || n < 0 || n > 100'000'000)
                return "--frames wants a whole number from 0 to 100000000, got \"" + value + "\"";
            o.frames = n;
        } else if (arg == "--dt") {
            double dt = 0;
            if (!take())
                return missing;
            // The test is made on the double, before it is narrowed to float. Zero is refused
            // because frame counts are worked out from the length of a frame.
            if (!toDouble(value, dt) || dt <= 0 || dt > 1)
                return "--dt wants seconds above 0 and at most 1, got \"" + value + "\"";
            o.dt = static_cast<float>(dt);
            o.dtGiven = true;
        } else if (arg == "--monkey" || arg == "--events") {
            long long n = 0;
            if (!take())
                return missing;
            if (!toCount(value, n) || n < 0 || n > 1'000'000'000)
                return arg + " wants a whole number from 0 to 1000000000, got \"" + value + "\"";
            (arg == "--monkey" ? o.monkeySeed : o.monkeyEvents) = n;
        } else {
            return "unknown argument \"" + arg + "\" (see --help)";
        }
    }
    // Checks between options wait until the loop is done, so the order of arguments on the command
    // line doesn't matter.
    if (o.seconds && o.frames)
        return "give --seconds or --frames, not both";
    if (o.monkeyEvents && !o.monkeySeed)
        return "--events goes with --monkey SEED";
    // What remains allowed with --monkey is --events, --dt, --data-dir, --content, --verbose and
    // --headless. runMonkeyCommand reads all of these but --headless, which changes nothing there.
    if (o.monkeySeed &&
        (!o.script.empty() || o.seconds || o.frames || !o.dump.empty() || !o.screenshot.empty() ||
         !o.scene.empty() || o.online || !o.webFixtures.empty()))
        return "--monkey runs by itself: no --script, --seconds, --frames, --scene, --dump, "
               "--screenshot, --online or --web-fixtures";
    return {};
}

// A folder given with --content is returned unchecked, even if it doesn't exist. Otherwise
// ./content wins if it is a folder, so the result depends on the working directory, and last comes
// the path built into the program.
std::filesystem::path contentFolder(const Options& o) {
    if (o.content)
        return *o.content;
    std::error_code ec;
    if (std::filesystem::is_directory("content", ec))
        return "content";
    return LANTERN_SOURCE_CONTENT;
}

// A window unless --headless or a script (scripts are played headless);
// the window host goes headless by itself when there is no display.
std::unique_ptr<Host> chooseHost(const Options& o, HeadlessPlan plan, const SessionSetup& setup,
                                 Session& session) {
    if (o.headless || !o.script.empty())  // keep in step with `windowed` in main
        return std::make_unique<HeadlessHost>(std::move(plan));
    engine::sdl::DesktopOptions d;
    // Only a step the player asked for is passed on; the 1/60 default in Options is meant for
    // headless runs.
    if (o.dtGiven)
        d.fixedStep = o.dt;
    // Stays unset when neither --frames nor --seconds was given.
    d.frames = plan.frames;
    d.screenshot = o.screenshot;
    d.contentRoot = setup.content.string();
    // In the player's own folder: a shared temporary folder would let one
    // user's picture block another's.
    d.windowlessScreenshot =
        engine::sdl::defaultScreenshotFile(session.world().app().dataDirectory().string());
    // Notices (no display, sound off) are not the run's result: standard
    // output keeps the one summary line (or the dump).
    d.say = [](const std::string& line) { std::cerr << "lantern: " << line << '\n'; };
    return std::make_unique<SdlHost>(std::move(d));
}

// Returns the code so that callers can report and leave in one statement. In this file 2 means the
// run could not start (bad arguments, unreadable input, a session that won't open), and 1 that
// something failed later.
int fail(int code, const std::string& why) {
    std::cerr << "lantern: " << why << '\n';
    return code;
}

// --monkey: the run's problems on standard error, one summary line; exit 1
// when the game logged a problem.
int runMonkeyCommand(const Options& o) {
    SessionSetup setup;
    setup.content = contentFolder(o);
    if (o.dataDir)
        setup.dataDirectory = *o.dataDir;
    setup.echoLog = o.verbose;
    MonkeyPlan plan;
    // main comes here only when a seed was given, so the optional holds a value. It was checked to
    // be 0 or more, so the cast can't change it.
    plan.seed = static_cast<std::uint64_t>(*o.monkeySeed);
    // Without --events, the plan keeps its own default.
    plan.events = o.monkeyEvents.value_or(plan.events);
    plan.deltaTime = o.dt;
    const MonkeyReport r = runMonkey(setup, plan);
    if (!r.error.empty())
        return fail(2, r.error);
    for (const std::string& line : r.problems)
        std::cerr << "lantern: monkey: " << line << '\n';
    // std::hex stays set on the stream, so it is undone with std::dec after the digest; otherwise
    // the visit counts below would print in hex as well.
    std::cout << "lantern: monkey " << plan.seed << ": " << r.events << " events, "
              << r.sceneChanges << " scene changes, " << r.visits.size() << " scenes, "
              << r.relaunches << " relaunches, " << r.problemCount << " problem lines, RSS "
              << r.rssEarlyKb << " kB after " << plan.earlyEvents << " events, " << r.rssEndKb
              << " kB at the end, digest " << std::hex << r.digest << std::dec << '\n';
    for (const auto& [scene, n] : r.visits)
        std::cout << "  " << scene << ": " << n << '\n';
    // The exit code follows the reported problem count, not the number of lines printed above.
    return r.problemCount == 0 ? 0 : 1;
}

}  // namespace

// Arguments and input files are checked first, then the session gets its services, is opened and
// is run by a host, and last come the screenshot, the dump and the summary line. A failing step
// ends the program, so a failed run writes neither dump nor summary.
int main(int argc, char** argv) {
    Options o;
    if (std::string why = parseArguments(argc, argv, o); !why.empty())
        return fail(2, why);
    // Comes after parsing, so a wrong argument is reported even when --help is also there.
    if (o.help) {
        std::cout << kUsage << kOptions;
        // This session is never opened; it serves only to list the scenes of the content folder,
        // which --content can change.
        Session lister;
        const std::filesystem::path content = contentFolder(o);
        const std::vector<std::string> scenes = lister.sceneNames(content);
        if (scenes.empty()) {
            std::cout << "\nNo scenes in " << content.string() << ".\n";
        } else {
            std::cout << "\nScenes in " << content.string() << " (number: name):\n";
            for (std::size_t i = 0; i < scenes.size(); ++i) {
                // A negative index means the scene has no build number; it is shown as "-" and has
                // to be started by name.
                const int number = lister.world().scenes().buildIndexOf(scenes[i]);
                std::cout << "  " << (number >= 0 ? std::to_string(number) : std::string("-"))
                          << ": " << scenes[i] << '\n';
            }
        }
        return 0;
    }
    const bool toStdout = o.dump == "-";
    if (!o.screenshot.empty())
        if (std::string why = engine::sdl::checkScreenshotFile(o.screenshot); !why.empty())
            return fail(2, "--screenshot: " + why);

    // Built for window runs too, since chooseHost takes their frame limit from it.
    HeadlessPlan plan;
    plan.deltaTime = o.dt;
    // The parser has ruled out both being given. With neither, frames stays unset and the host
    // decides how long to run.
    if (o.frames)
        plan.frames = *o.frames;
    else if (o.seconds)
        plan.frames = engine::ScriptPlayer::framesFor(*o.seconds, o.dt);
    if (!o.script.empty()) {
        std::string text, why;
        if (!engine::readTextFile(o.script, text, &why, engine::kMaxScriptBytes))
            return fail(2, "cannot read script " + o.script + ": " + why);
        engine::ParsedScript parsed = engine::parseScript(text);
        if (!parsed.ok())
            return fail(2, o.script + ": " + parsed.error);
        plan.script = std::move(parsed.commands);
        plan.scriptName = o.script;
    }

    // Must come before the session below is made, as the monkey run is given its own setup. The
    // parser refuses a script or screenshot together with --monkey, so the checks above had
    // nothing to do.
    if (o.monkeySeed)
        return runMonkeyCommand(o);

    Session session;
    // Has to match the test in chooseHost: if they disagreed, a headless run could get real
    // network access, or a window run could go without it.
    const bool windowed = !o.headless && o.script.empty();
    if (windowed) {
        useDesktopServices(session.world());
        // Played by hand, perhaps for hours: only recent events are kept
        // (scripted and headless runs keep the whole log for the dump).
        session.world().events().keepRecent(kPlayedLogEvents);
    }
    // Comes after useDesktopServices on purpose: setting the client again replaces the real one,
    // so a window run with fixtures takes its answers from the files.
    if (!o.webFixtures.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(o.webFixtures, ec))
            return fail(2, "--web-fixtures: no folder " + o.webFixtures);
        session.world().app().setWebClient(
            std::make_unique<engine::FixtureWebClient>(o.webFixtures));
    }
    // Changes nothing for a window run, where useDesktopServices has already set it.
    if (o.online)
        session.world().app().setInternetReachable(true);
    SessionSetup setup;
    setup.content = contentFolder(o);
    if (o.dataDir)
        setup.dataDirectory = *o.dataDir;
    setup.scene = o.scene;
    setup.echoLog = o.verbose;
    std::vector<std::string> warnings;
    // The services above are set before this call, so that whatever opening the session starts
    // already finds them. Warnings don't stop the run; a non-empty result does.
    if (std::string why = session.open(setup, warnings); !why.empty())
        return fail(2, why);
    for (const auto& w : warnings)
        std::cerr << "lantern: warning: " << w << '\n';

    // plan is moved from here and must not be read afterwards.
    std::unique_ptr<Host> host = chooseHost(o, std::move(plan), setup, session);
    RunOutcome outcome = host->run(session);
    if (outcome.exitCode != 0)
        return fail(outcome.exitCode, outcome.message);
    // The window host takes its own picture; a headless run's is drawn here,
    // with the overlay its last frame painted.
    if (auto* headless = dynamic_cast<HeadlessHost*>(host.get());
        headless && !o.screenshot.empty()) {
        // With --frames 0 no frame was painted, so the overlay list is empty and the picture shows
        // just the world as loaded.
        if (std::string why = engine::sdl::saveScreenshot(
                session.world(), o.screenshot, setup.content.string(), &headless->lastOverlay());
            !why.empty())
            return fail(1, "screenshot: " + why);
    }

    if (!o.dump.empty()) {
        // Taken after the run, so it shows the state the last frame left behind.
        const std::string text = session.dump();
        if (toStdout) {
            std::cout << text;
        } else {
            std::ofstream out(o.dump, std::ios::binary | std::ios::trunc);
            out << text;
            // Closing flushes what is still buffered, so a full disk shows up in the test below. A
            // file that could not be opened is caught there too, as the stream stays in its failed
            // state.
            out.close();
            if (!out)
                return fail(1, "cannot write the dump to " + o.dump);
        }
    }
    // With "--dump -" the summary and its note are left out, so that standard output holds the
    // JSON alone and can be piped to another program.
    if (!toStdout) {
        std::cout << "lantern: ran " << session.sceneName() << " for " << outcome.frames
                  << (outcome.frames == 1 ? " frame (" : " frames (")
                  << session.world().time().unscaledTime() << " s)";
        if (!outcome.note.empty())
            std::cout << "; " << outcome.note;
        std::cout << '\n';
    }
    return 0;
}

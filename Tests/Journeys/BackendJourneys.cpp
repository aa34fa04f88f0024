#include "PrivateHome.h"

#include "Tests/Backend/BackendProcess.h"
#include "Tests/Platform/FaultScale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace JSON = Foundation::JSON;
using testing::HasSubstr;
using testing::Not;
using Words = std::vector<std::string>;

class BackendJourneys : public testing::Test {
protected:
    BackendJourneys() {
        // No bus, and so no keyring: files are what this home keeps secrets in.
        home.write(home.configuration() / "keychain.json", "\"file\"");
    }

    // These words for that service, with its token on standard input.
    [[nodiscard]] ProgramResult ask(BackendProcess const& service, Words words) const {
        words.insert(words.end(), {"--url", service.baseURL(), "--token-fd", "0"});
        return home.quillora(std::move(words), ProgramRun::Output::captured, service.token());
    }

    [[nodiscard]] std::string outputOf(BackendProcess const& service, Words words) const {
        auto const result = ask(service, std::move(words));
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        return result.output;
    }

    void logIn(BackendProcess const& service) const {
        auto const result = ask(service, {"backend", "login"});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }

    // Where a person sits at a terminal.
    [[nodiscard]] ProgramResult typed(Words words, std::string shown, std::string input) {
        home.environment["TERM"] = "xterm";
        return home.quilloraAsked(std::move(words), std::move(shown), std::move(input));
    }

    // The one meet of a service that holds one, as its JSON line.
    [[nodiscard]] JSON::Value onlyMeet(BackendProcess const& service) const {
        auto const lines = outputOf(service, {"backend", "list", "--json"});
        EXPECT_EQ(std::ranges::count(lines, '\n'), 1) << lines;
        return JSON::parse(lines).value_or(JSON::Value());
    }

    static std::string textOf(JSON::Value const& meet, std::string_view name) {
        auto const* member = meet.member(name);
        return member == nullptr ? "" : JSON::text(*member).value_or("");
    }

    PrivateHome home;
    static inline Words const addition = {"backend",          "add",        "--name", "Stand-up/ñ", "--start",
                                          "2026-03-11T09:00", "--duration", "15",     "--repeat",   "weekly",
                                          "--weekdays",       "wed,mon"};
};

TEST_F(BackendJourneys, aMeetIsAddedListedChangedAndDeleted) {
    BackendProcess const service;
    EXPECT_EQ(outputOf(service, {"backend", "list"}), "The backend holds no meets\n");
    EXPECT_EQ(outputOf(service, {"backend", "list", "--json"}), "");
    EXPECT_THAT(outputOf(service, addition), testing::StartsWith("Added \"Stand-up/ñ\" as \""));

    auto const meet = onlyMeet(service);
    EXPECT_EQ(textOf(meet, "metName"), "Stand-up/ñ");
    EXPECT_EQ(textOf(meet, "metDate"), "2026-03-11T08:00:00Z");
    EXPECT_EQ(textOf(meet, "metSource"), "backend");
    EXPECT_EQ(textOf(meet, "metRecurrenceFrequency"), "weekly");
    auto const id = textOf(meet, "metOriginalIdentifier");
    EXPECT_EQ(outputOf(service, {"backend", "list"}),
              "2026-03-11 09:00  15 min  Stand-up/ñ  weekly mon|wed  " + id + "\n");

    EXPECT_EQ(outputOf(service, {"backend", "edit", id, "--name", "Other", "--repeat", "none"}),
              "Changed \"Other\" (\"" + id + "\")\n");
    EXPECT_EQ(outputOf(service, {"backend", "list"}), "2026-03-11 09:00  15 min  Other    " + id + "\n");
    EXPECT_EQ(outputOf(service, {"backend", "edit", id.substr(0, 12), "--name", "Other"}),
              "Changed \"Other\" (\"" + id + "\")\n");
    auto const beginning = textOf(meet, "metId").substr(0, 6);
    EXPECT_EQ(outputOf(service, {"backend", "delete", beginning, "--yes"}),
              "Deleted \"Other\" (\"" + id + "\")\n");
    EXPECT_EQ(outputOf(service, {"backend", "list"}), "The backend holds no meets\n");
}

TEST_F(BackendJourneys, everyChangeIsToldAsOneObjectToAProgram) {
    BackendProcess const service;
    auto words = addition;
    words.emplace_back("--json");
    auto const added = JSON::parse(outputOf(service, words)).value();
    auto const id = textOf(added, "metOriginalIdentifier");
    auto const changed =
        JSON::parse(outputOf(service, {"backend", "edit", id, "--duration", "30", "--json"})).value();
    EXPECT_EQ(JSON::integer(*changed.member("metDuration")), 1800);
    auto const deleted = JSON::parse(outputOf(service, {"backend", "delete", id, "--yes", "--json"})).value();
    EXPECT_EQ(textOf(deleted, "metOriginalIdentifier"), id);
}

TEST_F(BackendJourneys, whatTheDevelopersToolShowsToTryItWithWorksAsItStands) {
    home.setUp();
    BackendProcess const service;
    home.write(home.folder() / "token", service.token() + "\n");
    fs::create_directory(home.folder() / "build");
    fs::create_directory_symlink(QUILLORA_BUILD_DIR "/bin", home.folder() / "build" / "bin");
    auto environment = home.environment;
    environment["PATH"] = "/usr/bin:/bin";
    // The commands are what stands indented by two blanks.
    auto const result = run(ProgramRun{
        .path = "/bin/bash",
        .arguments =
            {"-ec",
             "source \"$1\"; show_backend_commands \"$2\" token >shown; sed -n 's/^  //p' shown >commands; "
             "source ./commands",
             "bash", QUILLORA_SOURCE_DIR "/Tools/dev/backend.sh", service.baseURL()},
        .environment = environment,
        .directory = home.folder()});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_THAT(result.output, testing::StartsWith("The backend holds no meets\nAdded \"Stand-up\" as \""));
    EXPECT_THAT(result.output, HasSubstr("\nLogged in to \"" + service.baseURL() + "\""));
    EXPECT_EQ(textOf(onlyMeet(service), "metName"), "Stand-up");
}

TEST_F(BackendJourneys, aLoginIsKeptUntilTheLogout) {
    BackendProcess const service;
    EXPECT_EQ(ask(service, {"backend", "login"}).output,
              "Logged in to \"" + service.baseURL() + "\"; the token is in your keychain\n");
    EXPECT_EQ(home.contentOf(home.configuration() / "backend.json"),
              JSON::serialize(service.baseURL()).value());
    EXPECT_EQ(home.outputOf({"backend", "list"}), "The backend holds no meets\n");
    for (auto const& [path, content] : home.snapshot())
        if (!path.contains("Keychain")) EXPECT_THAT(content, Not(HasSubstr(service.token()))) << path;

    EXPECT_EQ(home.outputOf({"backend", "logout"}), "Logged out of \"" + service.baseURL() + "\"\n");
    for (auto const& [path, content] : home.snapshot())
        EXPECT_THAT(content, Not(HasSubstr(service.token()))) << path;
    auto const result = home.quillora({"backend", "list"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "quillora: no backend is known; log in to one with \"quillora backend login "
                             "--url URL\", or name it with --url and --token-fd\n");
    EXPECT_EQ(home.outputOf({"backend", "logout"}), "You are not logged in to a backend\n");
}

TEST_F(BackendJourneys, aDamagedAddressIsNoReasonToStayLoggedIn) {
    home.write(home.configuration() / "backend.json", "{");
    auto const result = home.quillora({"backend", "logout"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              "quillora: you are logged out; " + (home.configuration() / "backend.json").string() +
                  " held no address that can be read, so the token of that backend may still be in "
                  "your keychain\n");
    EXPECT_FALSE(fs::exists(home.configuration() / "backend.json"));
    EXPECT_EQ(home.outputOf({"backend", "logout"}), "You are not logged in to a backend\n");
}

TEST_F(BackendJourneys, aTokenIsTypedUnseen) {
    BackendProcess const service;
    auto const result =
        typed({"backend", "login", "--url", service.baseURL()}, "not shown):", service.token() + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("Logged in to"));
    EXPECT_THAT(result.output, Not(HasSubstr(service.token())));
    EXPECT_EQ(home.outputOf({"backend", "list"}), "The backend holds no meets\n");
}

TEST_F(BackendJourneys, aTokenForADescriptorThatIsATerminalIsTypedUnseenToo) {
    BackendProcess const service;
    auto const result = typed({"backend", "login", "--url", service.baseURL(), "--token-fd", "0"},
                              "Token (it is not shown):", service.token() + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("Logged in to"));
    EXPECT_THAT(result.output, Not(HasSubstr(service.token())));
}

TEST_F(BackendJourneys, ctrlCAtTheTokensQuestionChangesNothing) {
    auto const before = home.snapshot();
    auto const result = typed({"backend", "login", "--url", "http://127.0.0.1:1"}, "not shown):", "\x03");
    EXPECT_EQ(result.exitCode, 130) << result.output;
    EXPECT_THAT(result.output, HasSubstr("quillora: interrupted; nothing was changed"));
    EXPECT_EQ(home.snapshot(), before);
}

TEST_F(BackendJourneys, ctrlCEndsAWaitThatIsShown) {
    BackendProcess const service({"--hostile", "silence"});
    logIn(service);
    for (auto const& words : std::vector<Words>{{"backend", "list"}, {"day", "--with-backend"}}) {
        auto const result = typed(words, "Waiting for http://127.0.0.1", "\x03");
        EXPECT_EQ(result.exitCode, 130) << result.output;
        EXPECT_THAT(result.output, HasSubstr("quillora: interrupted before the backend had answered"));
        EXPECT_THAT(result.commandLine, Not(HasSubstr(service.token())));
        EXPECT_THAT(result.commandLine, HasSubstr("quillora"));
    }
}

TEST_F(BackendJourneys, ctrlCDuringAChangeSaysThatItMayHaveHappened) {
    BackendProcess const service({"--hostile", "silence"});
    logIn(service);
    auto const result = typed(addition, "Waiting for", "\x03");
    EXPECT_EQ(result.exitCode, 130) << result.output;
    EXPECT_THAT(result.output, HasSubstr("interrupted: the meet \"Stand-up/ñ\" was not added, unless the "
                                         "backend was faster; \"quillora backend list\" tells"));
}

TEST_F(BackendJourneys, aDeletionIsAskedForAndNeverAssumed) {
    BackendProcess const service;
    static_cast<void>(outputOf(service, addition));
    auto const id = textOf(onlyMeet(service), "metOriginalIdentifier");
    auto const refused = ask(service, {"backend", "delete", id});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.errors, "quillora: nobody can be asked here, so nothing was deleted; give --yes to "
                              "delete without a question\n");
    logIn(service);
    auto const kept = typed({"backend", "delete", id}, "[y/n]", "n\n");
    EXPECT_EQ(kept.exitCode, 1) << kept.output;
    static_cast<void>(onlyMeet(service));
    auto const deleted = typed({"backend", "delete", id}, "[y/n]", "y\n");
    EXPECT_EQ(deleted.exitCode, 0) << deleted.output;
    EXPECT_EQ(outputOf(service, {"backend", "list"}), "The backend holds no meets\n");
}

TEST_F(BackendJourneys, theLogIsPrintedForAPersonAndKeptForBoth) {
    BackendProcess const service;
    logIn(service);
    static_cast<void>(home.outputOf({"backend", "log", "on"}));
    auto const printed = home.outputOf({"backend", "list"});
    EXPECT_THAT(printed, HasSubstr("\nendpoint: GET " + service.baseURL() +
                                   "/v0/events\nrequest: -\nresponse: 200 []\n"));
    EXPECT_EQ(home.outputOf({"backend", "list", "--json"}), "");
    static_cast<void>(home.outputOf(addition));

    auto const shown = home.quillora({"backend", "log", "show"});
    EXPECT_EQ(shown.errors, "quillora: the log is on; it lies in " +
                                (home.folder() / "data/Quillora/Logs/network.log").string() + "\n");
    EXPECT_EQ(shown.output, home.contentOf(home.folder() / "data/Quillora/Logs/network.log"));
    EXPECT_THAT(shown.output, HasSubstr("endpoint: POST "));
    EXPECT_THAT(shown.output, HasSubstr("request: {\"evtTitle\":\"Stand-up\\/ñ\""));
    EXPECT_THAT(printed + shown.output, Not(HasSubstr(service.token())));

    static_cast<void>(home.outputOf({"backend", "log", "off"}));
    EXPECT_THAT(home.outputOf({"backend", "list"}), Not(HasSubstr("endpoint")));
    EXPECT_EQ(home.quillora({"backend", "log", "show"}).output, shown.output);
}

TEST_F(BackendJourneys, aLogIsShownInPiecesHoweverLongItsLinesAre) {
    auto const file = home.folder() / "data/Quillora/Logs/network.log";
    // Characters of several bytes, so that pieces end within some, and no line feed at the end.
    std::string line;
    while (line.size() < 24'000'000)
        line += "añ€😀";
    home.write(file, "\x1b[31m\n" + line);
    auto const shown = home.quillora({"backend", "log", "show"});
    EXPECT_EQ(shown.exitCode, 0) << shown.errors;
    EXPECT_TRUE(shown.output == "\uFFFD[31m\n" + line + "\n");
    if (std::string_view(QUILLORA_SANITIZE).empty()) EXPECT_LE(shown.peakMemory, 64 * 1024);

    for (std::size_t const size : {0U, 1U, 65535U, 65536U, 65537U, 131072U}) {
        std::string const content(size, 'x');
        home.write(file, content);
        EXPECT_EQ(home.quillora({"backend", "log", "show"}).output, content + (size > 0 ? "\n" : "")) << size;
    }
}

TEST_F(BackendJourneys, aLogThatIsNoFileIsNotWaitedFor) {
    auto const file = home.folder() / "data/Quillora/Logs/network.log";
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto const shown = home.quillora({"backend", "log", "show"});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_THAT(shown.errors, HasSubstr(file.string()));
    EXPECT_THAT(shown.errors, HasSubstr(" is not a regular file, so it is not shown"));
}

TEST_F(BackendJourneys, theDayShowsCalendarsAndBackendTogether) {
    home.setUp();
    home.write(home.calendars() / "work" / "a.ics",
               calendarFile(event("a", "Own", ":20260311T090000Z", ":20260311T100000Z")));
    BackendProcess const service;
    logIn(service);
    static_cast<void>(home.outputOf(addition));
    Words const day = {"--with-backend", "--at", "2026-03-11T07:00:00Z"};
    EXPECT_EQ(meetNames(home.dayJSON(day)), (Words{"Stand-up/ñ", "Own"}));
    EXPECT_EQ(meetNames(home.dayJSON({"--at", "2026-03-11T07:00:00Z"})), Words{"Own"});
    // Far from today the calendars are looked at as of that day.
    EXPECT_EQ(
        meetNames(home.dayJSON({"--with-backend", "--at", "2026-01-01T07:00:00Z", "--day", "2026-03-11"})),
        (Words{"Stand-up/ñ", "Own"}));
}

TEST_F(BackendJourneys, aBackendThatFailsHidesNoCalendar) {
    home.setUp();
    home.write(home.calendars() / "work" / "a.ics",
               calendarFile(event("a", "Own", ":20260311T090000Z", ":20260311T100000Z")));
    Words const day = {"day", "--with-backend", "--at", "2026-03-11T07:00:00Z"};
    auto const unknown = home.quillora(day);
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_THAT(unknown.output, HasSubstr("Own"));
    EXPECT_THAT(unknown.errors, testing::StartsWith("quillora: no backend is known"));
    {
        BackendProcess const service;
        logIn(service);
    }
    auto const result = home.quillora(day);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("Own"));
    EXPECT_EQ(result.errors,
              "quillora: the backend's meets are not shown\nCould not connect to the server.\n");
}

TEST_F(BackendJourneys, aTokenThatIsNotThereIsARefusalWithItsReason) {
    BackendProcess const service;
    logIn(service);
    fs::remove_all(home.folder() / "data" / "Quillora" / "Keychain");
    auto const result = home.quillora({"backend", "list"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              "quillora: the backend's meets were not listed: your keychain holds no token for \"" +
                  service.baseURL() + "\"; log in with \"quillora backend login\"\nno autorizado\n");
    // The token of one backend is not handed to another.
    auto const other = home.quillora({"backend", "list", "--url", "http://127.0.0.1:1"});
    EXPECT_EQ(
        other.errors,
        "quillora: the backend's meets were not listed: your keychain holds no token for "
        "\"http://127.0.0.1:1\"; hand one over with --token-fd, or log in there with \"quillora backend "
        "login --url http://127.0.0.1:1\"\nno autorizado\n");
}

TEST_F(BackendJourneys, withoutAKeyringALoginChangesNothing) {
    home.write(home.configuration() / "keychain.json", "\"secret-service\"");
    home.write(home.folder() / "data" / "Quillora" / ".providers.lock", ""); // Held meanwhile.
    auto const before = home.snapshot();
    BackendProcess const service;
    auto const result = ask(service, {"backend", "login"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.errors,
                HasSubstr("the token was not kept, and nothing was changed: your keychain could "
                          "not be used (status -36)"));
    EXPECT_EQ(home.snapshot(), before);
}

struct Refusal {
    char const* name;
    Words words;
    char const* lastLine;
    int exitCode;
};

void PrintTo(Refusal const& refusal, std::ostream* stream) {
    *stream << refusal.name;
}

class RefusalJourneys : public BackendJourneys, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusalJourneys, endWithTheErrorsOwnText) {
    auto words = GetParam().words;
    words.insert(words.end(), {"--token-fd", "0"});
    auto const result = home.quillora(words, ProgramRun::Output::captured, "s3cr3t-t0ken\n");
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_THAT(result.errors, testing::EndsWith(GetParam().lastLine + std::string("\n")));
    EXPECT_THAT(result.errors, Not(HasSubstr("s3cr3t")));
}

constexpr auto nowhere = "http://127.0.0.1:1";

INSTANTIATE_TEST_SUITE_P(
    Backend, RefusalJourneys,
    testing::Values(
        Refusal{
            "nobodyListens", {"backend", "list", "--url", nowhere}, "Could not connect to the server.", 1},
        Refusal{"noLink", {"backend", "list", "--url", "not a link"}, "URL inválida", 1},
        Refusal{"aFile", {"backend", "list", "--url", "file:///etc"}, "respuesta inválida", 1},
        Refusal{"anotherScheme",
                {"backend", "list", "--url", "ftp://127.0.0.1"},
                "The URL's scheme is not supported.",
                1},
        Refusal{"noSuchHost",
                {"backend", "list", "--url", "http://no-such-host.invalid"},
                "A server with the specified hostname could not be found.",
                1},
        Refusal{"blankTitle",
                {"backend", "add", "--url", nowhere, "--name", " ", "--start", "2026-03-11T09:00",
                 "--duration", "1"},
                "The meet has no title. Nothing was stored; give it a title.",
                1},
        Refusal{"noLength",
                {"backend", "add", "--url", nowhere, "--name", "T", "--start", "2026-03-11T09:00",
                 "--duration", "0"},
                "The meet does not end after it starts. Nothing was stored; give it a later end.",
                1},
        Refusal{"endlessMeet",
                {"backend", "add", "--url", nowhere, "--name", "T", "--start", "09:00", "--duration",
                 "9223372036854775807"},
                "quillora: --duration takes a length such as 45m, 2h or 1h30m, not \"9223372036854775807\"",
                2},
        Refusal{
            "aWholeDay",
            {"backend", "add", "--url", nowhere, "--name", "T", "--start", "2026-11-21"},
            "quillora: --start needs a time such as 09:30 or 2026-03-11T09:30; a backend keeps no meets of "
            "whole days",
            2},
        Refusal{"beyondTheYears",
                {"backend", "add", "--url", nowhere, "--name", "T", "--start", "9999-12-31T23:59"},
                "quillora: the meet would end after the year 9999; give --start an earlier moment, or "
                "--duration a shorter length",
                2},
        Refusal{"lengthBeyondTheYears",
                {"backend", "add", "--url", nowhere, "--name", "T", "--start", "9999-12-31T23:00",
                 "--duration", "2h"},
                "quillora: the meet would end after the year 9999; give --start an earlier moment, or "
                "--duration a shorter length",
                2},
        Refusal{"noWeekday",
                {"backend", "add", "--url", nowhere, "--name", "T", "--start", "09:00", "--repeat", "weekly",
                 "--weekdays", "mon,"},
                "quillora: --weekdays takes days such as mon,wed,fri, not \"\"",
                2},
        Refusal{"nothingToEdit",
                {"backend", "edit", "e1", "--url", nowhere},
                "quillora: backend edit needs at least one thing to change; see \"quillora backend edit "
                "--help\"",
                2},
        Refusal{"listingWithAPassword",
                {"backend", "list", "--url", "http://user:pw@127.0.0.1:1"},
                "quillora: --url takes an address without a user's name or password; the backend knows you "
                "by your token",
                2},
        Refusal{"loginElsewhere",
                {"backend", "login", "--url", "ftp://host"},
                "quillora: --url takes an address such as https://meets.example.com, not \"ftp://host\"",
                2},
        Refusal{"loginWithAPassword",
                {"backend", "login", "--url", "https://ann:pass@host"},
                "quillora: --url takes an address without a user's name or password; the backend knows you "
                "by your token",
                2}),
    [](auto const& info) { return info.param.name; });

TEST_F(BackendJourneys, whatTheServiceRefusesIsToldInItsWords) {
    BackendProcess const service({"--read-only"});
    auto const added = ask(service, addition);
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_EQ(added.errors, "quillora: the meet \"Stand-up/ñ\" was not added\nsolo lectura\n");
    auto const edited = ask(service, {"backend", "edit", "e1", "--name", "T"});
    EXPECT_EQ(edited.exitCode, 1);
    EXPECT_EQ(edited.errors,
              "quillora: the meet \"e1\" was not changed: no meet of the backend has that id, nor "
              "one that begins so; \"quillora backend list\" shows them\nevento no encontrado\n");
    auto const stranger = home.quillora({"backend", "list", "--url", service.baseURL(), "--token-fd", "0"},
                                        ProgramRun::Output::captured, "wrong\n");
    EXPECT_EQ(stranger.errors, "quillora: the backend's meets were not listed: the backend does not take the "
                               "token that was handed over\nno autorizado\n");
    // The same of a login, and an address with a path that the service does not know.
    static_cast<void>(home.quillora({"backend", "login", "--url", service.baseURL(), "--token-fd", "0"},
                                    ProgramRun::Output::captured, "wrong\n"));
    EXPECT_EQ(home.quillora({"backend", "list"}).errors,
              "quillora: the backend's meets were not listed: the backend does not take the token in your "
              "keychain; log in again with \"quillora backend login\"\nno autorizado\n");
    auto const elsewhere = service.baseURL() + "/elsewhere";
    auto const lost = home.quillora({"backend", "list", "--url", elsewhere, "--token-fd", "0"},
                                    ProgramRun::Output::captured, service.token());
    EXPECT_EQ(lost.errors,
              "quillora: the backend's meets were not listed: the backend says that there is nothing "
              "there; see that its address, \"" +
                  elsewhere +
                  "\", is right, and what \"quillora backend list\" shows\nevento no encontrado\n");
}

TEST_F(BackendJourneys, aTokenThatIsNoneIsRefused) {
    auto const listed = [&](std::string const& token) {
        return home
            .quillora({"backend", "list", "--url", nowhere, "--token-fd", "0"}, ProgramRun::Output::captured,
                      token)
            .errors;
    };
    EXPECT_EQ(listed(""), "quillora: the token is empty, so nothing was done\n");
    EXPECT_EQ(listed("\n"), "quillora: the token is empty, so nothing was done\n");
    std::string const bad =
        "quillora: the token holds a control character or is longer than 64 KiB, so nothing was done\n";
    EXPECT_EQ(listed("a\x01"
                     "b\n"),
              bad);
    EXPECT_EQ(listed(std::string(70'000, 'x')), bad);
    auto const closed = home.quillora({"backend", "list", "--url", nowhere, "--token-fd", "99"});
    EXPECT_EQ(closed.exitCode, 2);
    EXPECT_EQ(closed.errors, "quillora: no token can be read from descriptor 99: Bad file descriptor\n");
}

TEST_F(BackendJourneys, whatIsNoDescriptorIsNotRepeated) {
    for (auto const* command : {"list", "login"}) {
        for (auto const* typed : {"s3cr3t-t0ken", "-3", "+0", "0x0", "99999999999999999999", ""}) {
            auto const result = home.quillora({"backend", command, "--url", nowhere, "--token-fd", typed});
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(
                result.errors,
                "quillora: --token-fd takes the number of an open descriptor, such as 0 or 3; the token "
                "itself is never an argument, since others could see it\n")
                << typed;
        }
    }
}

TEST_F(BackendJourneys, theKeysOfAConnectionAreWrittenNowhere) {
    BackendProcess const service({"--hostile", "tls-bad-certificate"});
    home.environment["SSLKEYLOGFILE"] = (home.folder() / "keys").string();
    EXPECT_EQ(ask(service, {"backend", "list"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(home.folder() / "keys"));
}

struct HostileRow {
    char const* name;
    char const* mode;
    char const* lastLine; ///< Null where the meets are listed all the same.
};

void PrintTo(HostileRow const& row, std::ostream* stream) {
    *stream << row.name;
}

class HostileJourneys : public BackendJourneys, public testing::WithParamInterface<HostileRow> {};

// The bound holds for the program as people run it; a sanitizer needs several times as much for itself.
constexpr bool isWatched = !std::string_view(QUILLORA_SANITIZE).empty();
constexpr std::int64_t mostMemory = 64 * 1024; // KiB

TEST_P(HostileJourneys, endAsOneErrorWithinTheMemoryThatAWellBehavedOneNeeds) {
    bool const takesAMinute = std::string_view(GetParam().mode) == "silence";
    if (takesAMinute && !FaultScale::isFull())
        GTEST_SKIP() << "a minute of silence is waited for only with QUILLORA_FAULTS=full";
    BackendProcess const service({"--hostile", GetParam().mode});
    auto const result =
        run(ProgramRun{.path = QUILLORA_BUILD_DIR "/bin/quillora",
                       .arguments = {"backend", "list", "--url", service.baseURL(), "--token-fd", "0"},
                       .environment = home.environment,
                       .input = service.token(),
                       .patience = std::chrono::seconds(240)});
    if (GetParam().lastLine == nullptr) {
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.errors, "");
    } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "quillora: the backend's meets were not listed\n" +
                                     std::string(GetParam().lastLine) + "\n");
    }
    EXPECT_GT(result.peakMemory, 1024);
    if (!isWatched) EXPECT_LE(result.peakMemory, mostMemory);
}

constexpr auto wrongFormat = "The data couldn’t be read because it isn’t in the correct format.";
constexpr auto lost = "The network connection was lost.";
constexpr auto tooLarge = "The server's response is too large.";

INSTANTIATE_TEST_SUITE_P(Modes, HostileJourneys,
                         testing::Values(HostileRow{"slowBytes", "slow-bytes", nullptr},
                                         HostileRow{"silence", "silence", "The request timed out."},
                                         HostileRow{"endlessHeaders", "endless-headers", tooLarge},
                                         HostileRow{"gzipBomb", "gzip-bomb", tooLarge},
                                         HostileRow{"endlessBody", "endless-body", tooLarge},
                                         HostileRow{"valueBomb", "value-bomb", wrongFormat},
                                         HostileRow{"resetAtOnce", "reset-at:0", lost},
                                         HostileRow{"resetInBody", "reset-at:71", lost},
                                         HostileRow{"wrongContent", "wrong-content", wrongFormat},
                                         HostileRow{"redirect", "redirect", "error del servidor (302)"},
                                         HostileRow{"noContent", "no-content", wrongFormat},
                                         HostileRow{"invalidUTF8", "invalid-utf8", wrongFormat},
                                         HostileRow{"badCertificate", "tls-bad-certificate",
                                                    "A secure connection to the server could not be made."}),
                         [](auto const& info) { return info.param.name; });

} // namespace

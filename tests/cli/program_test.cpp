// The built program itself, as a shell or a script runs it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "clitestsupport.h"

namespace {

TEST(Program, PrintsTheProbesOfTheDefaultMap) {
    // Each --probe answers with its own line, in the order given on the command line, and the
    // numbers are compared as text down to the last printed digit.
    const ProgramRun run = RunProgram({"--probe", "10,10", "--probe", "144,120"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "10,10: 99.0276159455423\n144,120: 1.75362873974745\n");
    EXPECT_EQ(run.err, "");
}

TEST(Program, WritesThePngOfTheDefaultMap) {
    const ScratchFolder folder;
    const ProgramRun run = RunProgram({"--png", folder.File("map.png")});
    // ReadPng needs the file, so a failed run ends the test here and shows what the program wrote
    // to standard error.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const RgbPicture picture = ReadPng(folder.File("map.png"));
    ASSERT_EQ(picture.width, 151u);
    ASSERT_EQ(picture.height, 151u);
    using Rgb = std::array<int, 3>;
    EXPECT_EQ(picture.At(0, 0), (Rgb{255, 255, 255}));   // 0 exactly
    EXPECT_EQ(picture.At(10, 10), (Rgb{0, 128, 128}));   // teal
    EXPECT_EQ(picture.At(140, 20), (Rgb{0, 0, 255}));    // blue
    EXPECT_EQ(picture.At(20, 140), (Rgb{0, 0, 255}));    // blue
    EXPECT_EQ(picture.At(50, 120), (Rgb{0, 255, 255}));  // aqua
    EXPECT_EQ(picture.At(120, 100), (Rgb{255, 0, 0}));   // red
    EXPECT_EQ(picture.At(144, 120), (Rgb{0, 128, 0}));   // green
    EXPECT_EQ(picture.At(75, 0), (Rgb{255, 255, 255}));  // above 10 N
    EXPECT_EQ(picture.At(150, 150),
              (Rgb{255, 255, 255}));  // the far corner, beyond the window's area
}

TEST(Program, AFaultExitsWithOneAndLeavesNoFile) {
    const ScratchFolder folder;
    // A height of 0 faults at the first grid point, (0, 0). The empty folder then proves that
    // neither map.png nor a temporary file stays behind.
    const ProgramRun run = RunProgram({"--height", "0", "--png", folder.File("map.png")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "quavelin-map: Floating point division by zero at (0, 0)\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST(Program, AFaultingProbeLeavesNoFile) {
    const ScratchFolder folder;
    // The PNG comes first on the command line and the default map itself is sound, yet the fault
    // of the later probe must still keep the file from appearing.
    const ProgramRun run = RunProgram({"--png", folder.File("m.png"), "--probe", "100000,0"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "quavelin-map: Floating point overflow at (100000, 0)\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST(Program, OutputsInAFolderItMayNotSearchAreNotTakenForOneFile) {
    const ScratchFolder folder;  // 0700: closed to anyone but its owner
    const std::string png = folder.File("a.png"), csv = folder.File("b.csv");
    // The callback has to run in the child process: setuid and _exit would otherwise hit the test
    // runner itself. _exit skips the exit handlers and stdio buffers inherited from the parent,
    // and 126 matches no status expected here.
    const ProgramRun run = RunProgram({"--png", png, "--csv", csv}, [] {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(126);  // root searches anything
    });
    EXPECT_EQ(run.exitStatus, 1);
    // The expected complaint is about writing b.csv. A message that both outputs are the same file
    // would mean that two failed lookups had been taken for a match.
    EXPECT_EQ(run.err, "quavelin-map: cannot write '" + csv + "': Permission denied\n");
}

TEST(Program, UsageErrorsExitWithTwo) {
    // A semicolon cannot separate X from Y, so the argument is rejected as a usage error with
    // status 2, where a fault during the work gives 1.
    const ProgramRun run = RunProgram({"--probe", "10;10"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "quavelin-map: --probe: '10;10' is not X,Y\n"
              "Try 'quavelin-map --help' for more information.\n");
}

TEST(Program, HelpAndVersionGoToStandardOutput) {
    const ProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    // Only a fragment of the help is looked for, so the rest of its text can change freely.
    EXPECT_NE(help.out.find("--engine literal"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const ProgramRun version = RunProgram({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "quavelin-map 1.0\n");
}

TEST(Program, AFullStandardOutputIsAnError) {
    const ProgramRun run = RunProgram({"--probe", "10,10"}, [] {
        // Writes to /dev/full fail with "no space left". So short an output can sit in a buffer
        // until the final flush, so the program has to check that flush too and not just the
        // single prints.
        if (!freopen("/dev/full", "w", stdout)) _exit(126);
    });
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "quavelin-map: cannot write to the standard output\n");
}

TEST(Program, AFileThatCannotGrowIsAnErrorAndLeavesNothing) {
    const ScratchFolder folder;
    // 66 rows do not fit in 1000 bytes; the kernel then refuses the write (EFBIG).
    const ProgramRun run =
        RunProgram({"--length", "10", "--height", "5", "--csv", folder.File("map.csv")}, [] {
            // SIGXFSZ would kill the program by default. An ignored signal stays ignored across
            // exec, so the write fails with an error that the program can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are both 1000 bytes. The map has 11 columns of 6 points, the 66
            // rows meant above.
            const rlimit limit{1000, 1000};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "quavelin-map: cannot write '" + folder.File("map.csv") + "': File too large\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST(Program, AnInterruptedMapLeavesNoTemporaryFile) {
    // The captured output goes to a folder of its own, so that `folder` lists nothing but what the
    // program creates.
    const ScratchFolder folder, captures;
    // The literal engine takes long over this map, so the signal arrives mid-sweep.
    const pid_t program = StartProgram({"--engine", "literal", "--length", "400", "--height", "400",
                                        "--csv", folder.File("map.csv")},
                                       captures.File("out"), captures.File("err"));
    // The deadline bounds the wait: a program that never creates its file fails the test at the
    // size check instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (folder.Entries().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(folder.Entries().size(), 1u);
    // While the sweep runs, the data sits under a hidden name made from the target's, and map.csv
    // itself does not exist yet.
    EXPECT_TRUE(folder.Entries()[0].starts_with(".map.csv.")) << folder.Entries()[0];
    kill(program, SIGTERM);
    // The negative value means that the signal ended the program. It must clean up and still die
    // of SIGTERM, not turn it into an ordinary exit status.
    EXPECT_EQ(WaitForProgram(program), -SIGTERM);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

// Standard input from a file, as the shell's "<" gives it.
std::function<void()> InputFrom(const std::string& path) {
    // The path is captured by value because the returned function outlives the reference
    // parameter.
    return [path] {
        if (!freopen(path.c_str(), "r", stdin)) _exit(126);
    };
}

TEST(Program, ComparesTheMeasurementsOnStandardInput) {
    const ScratchFolder folder;
    const std::string file = folder.File("m.csv");
    // The temporary stream closes at the end of this statement, so the rows are on disk before the
    // program starts.
    std::ofstream(file) << "x,y,V\n2,2,99\n";
    const ProgramRun named = RunProgram({"--compare", file});
    const ProgramRun piped = RunProgram({"--compare", "-"}, InputFrom(file));
    EXPECT_EQ(piped.exitStatus, 0) << piped.err;
    EXPECT_EQ(piped.out, named.out);
    EXPECT_EQ(piped.err, named.err);
    EXPECT_TRUE(piped.out.starts_with("x,y,measured,theory,difference\n2,2,99,")) << piped.out;

    std::ofstream(file) << "x,y,V\n2,2\n";
    const ProgramRun bad = RunProgram({"--compare", "-"}, InputFrom(file));
    EXPECT_EQ(bad.exitStatus, 1);
    EXPECT_TRUE(bad.err.starts_with("quavelin-map: standard input:2: ")) << bad.err;
}

TEST(Program, StopsReadingAnEndlessInputAtTheLimit) {
    // /dev/zero never ends and reports no useful size, so the limit has to be enforced while
    // reading, for a named file as well as for "-".
    for (const auto& [args, name] :
         {std::pair{std::vector<std::string>{"--compare", "/dev/zero"}, "/dev/zero"},
          std::pair{std::vector<std::string>{"--compare", "-"}, "standard input"}}) {
        const ProgramRun run = RunProgram(args, InputFrom("/dev/zero"));
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        // `name` is a plain char pointer here, and two of those cannot be joined with +, hence the
        // std::string.
        EXPECT_EQ(run.err, "quavelin-map: " + std::string(name) +
                               ": larger than 64 MiB, the most a measurements file may hold\n");
    }
}

TEST(Program, WritesThePngToStandardOutput) {
    const ScratchFolder folder;
    // The program starts inside the scratch folder, so a file wrongly created under the name "-"
    // would show up in Entries below.
    const ProgramRun run = RunProgram({"--png", "-"}, [&folder] {
        if (chdir(folder.File("").c_str()) != 0) _exit(126);
    });
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The PNG signature contains both CR LF and a lone LF, so any newline translation on the way
    // out would break this match.
    EXPECT_TRUE(run.out.starts_with("\x89PNG\r\n\x1a\n"));
    const std::string png = folder.File("map.png");
    std::ofstream(png, std::ios::binary) << run.out;
    EXPECT_EQ(ReadPng(png).width, 151u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"map.png"});
}

}  // namespace

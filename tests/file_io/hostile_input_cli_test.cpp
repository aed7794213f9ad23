// Every door of tarvelin-cli given an input that is no file, endless, a
// named pipe, unreadable or in another encoding: refused at once with status
// 2 and a message in the user's words that names the input, never an abort,
// a hang or the standard library's own wording.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/cli_fixture.h"

namespace {

class HostileInputCli : public TCliFixture {};

TEST_F(HostileInputCli, EveryReaderRefusesWhatItCannotRead) {
    File("cases.csv", "PatientX,PatientY\n-3,-1\n-2,0\n");
    File("case.tarvelin", "{\"format\": \"tarvelin-case\", \"identifier\": \"P-\xe4\"}\n");
    Shell("mkfifo pipe.csv");
    const struct {
        std::string Args;
        std::string Message;
    } cases[] = {
        {"case show /dev/zero", "tarvelin-cli case: /dev/zero is a device, not a file"},
        {"case show .", "tarvelin-cli case: . is a folder, not a file"},
        {"case show case.tarvelin",
         "tarvelin-cli case: case.tarvelin: The file is not a case file in UTF-8: byte 46"},
        {"merge /proc/self/mem /proc/self/mem", "tarvelin-cli merge: /proc/self/mem"},
        {"deficit --controls /dev/zero --task a 90",
         "tarvelin-cli deficit: /dev/zero is a device, not a file"},
        {"study --grid /dev/zero", "tarvelin-cli study: /dev/zero is a device, not a file"},
        {"batch /dev/zero", "tarvelin-cli batch: /dev/zero is a device, not a file"},
        {"batch /dev/zero --shard 1/2 -o p1",
         "tarvelin-cli batch: /dev/zero is a device, not a file"},
        // Every shard reads the input again: a named pipe would be read once
        // by the checksum and leave the batch waiting for ever.
        {"batch pipe.csv --shard 1/2 -o p1",
         "tarvelin-cli batch: pipe.csv is a named pipe: every shard reads the same input, so "
         "it must be a file"},
        {"batch --analysis deficit --controls /dev/zero --task a --value ControlN=5 cases.csv",
         "tarvelin-cli batch: /dev/zero is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        // A hang fails the case instead of the whole run.
        const TCliRun run = Shell("timeout 60 '" + std::string(TARVELIN_CLI) + "' " + c.Args);
        EXPECT_EQ(run.Status, 2) << run.Err;
        EXPECT_EQ(run.Err.rfind(c.Message, 0), 0u) << run.Err;
        for (const char* library : {"std::", "basic_", "bad_alloc", "terminate"}) {
            EXPECT_EQ(run.Err.find(library), std::string::npos) << run.Err;
        }
    }
}

} // namespace

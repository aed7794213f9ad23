/*
 * Turns an exception that escapes a command into a message and an exit status.
 */
#include "cli/escaped_failure.h"

#include <exception>
#include <ios>
#include <iostream>
#include <new>

#include "distributed/exit_status.h"

int RunCatchingFailures(const std::string& prefix, const std::function<int()>& run) {
    std::string message;
    try {
        // A normal return passes the command's own status through unchanged.
        return run();
    } catch (const std::bad_alloc&) {
        // The specific types come first because std::exception, their base, would otherwise catch
        // them.
        message = "there is not enough memory for this run (is an input far larger than it "
                  "should be?)";
    } catch (const std::ios_base::failure&) {
        message = "a file could not be read or written";
    } catch (const std::exception& e) {
        message = std::string("the run stopped on an unexpected error (") + e.what() + ")";
    } catch (...) {
        message = "the run stopped on an unexpected error";
    }
    std::cout.flush();
    std::cerr << prefix << message << '\n';
    return ExitBadInput;
}

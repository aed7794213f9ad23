/*
 * Answers repeated requests for control summaries from a map and reads the file only when the
 * columns and minimum row count are new. A refusal is stored like a summary, so asking again
 * throws again without another read.
 */
#include "catalogue/controls_memo.h"

#include <map>
#include <mutex>
#include <utility>

#include "analysis/shared/control_data.h"

struct TControlsMemo::TImpl {
    struct TEntry {
        // When set, Message holds the text to throw and Summary was never filled.
        bool Refused = false;
        bool Unreadable = false; // the refusal was an EControlFileUnreadable
        std::string Message;
        TControlSummary Summary;
    };
    std::string Text;                                    // the file's content, or
    std::function<std::shared_ptr<std::istream>()> Open; // the file's opening
    std::mutex Mutex;
    std::map<std::pair<std::vector<std::string>, std::size_t>, TEntry> Entries;
};

TControlsMemo::TControlsMemo(std::string text) : impl_(std::make_unique<TImpl>()) {
    impl_->Text = std::move(text);
}

TControlsMemo::TControlsMemo(std::function<std::shared_ptr<std::istream>()> open)
    : impl_(std::make_unique<TImpl>()) {
    impl_->Open = std::move(open);
}

// Defined here, where TImpl is complete, because unique_ptr needs the full type to delete it.
TControlsMemo::~TControlsMemo() = default;

TControlSummary TControlsMemo::Summary(const std::vector<std::string>& columns,
                                       std::size_t minimum_rows, const TCsvFormat& format) {
    // Read under the lock: the rows that wait would read the same file for
    // the same columns.
    const std::lock_guard<std::mutex> lock(impl_->Mutex);
    const auto key = std::make_pair(columns, minimum_rows);
    auto found = impl_->Entries.find(key);
    // An exception of a type not caught below leaves the map unchanged, so the next call with this
    // key reads again.
    if (found == impl_->Entries.end()) {
        TImpl::TEntry entry;
        try {
            // Each constructor sets one source; an empty function means the text is used.
            if (impl_->Open) {
                const std::shared_ptr<std::istream> in = impl_->Open();
                entry.Summary = SummarizeControlData(*in, columns, minimum_rows, format);
            } else {
                entry.Summary = SummarizeControlData(impl_->Text, columns, minimum_rows, format);
            }
        } catch (const EControlFileUnreadable& e) {
            entry.Refused = true;
            entry.Unreadable = true;
            entry.Message = e.what();
        } catch (const EControlDataError& e) {
            entry.Refused = true;
            entry.Message = e.what();
        }
        found = impl_->Entries.emplace(key, std::move(entry)).first;
    }
    // Fresh reads and hits both leave through here, so the first caller gets its error in the same
    // form as later ones, built from the stored message.
    if (found->second.Refused) {
        if (found->second.Unreadable)
            throw EControlFileUnreadable(found->second.Message);
        throw EControlDataError(found->second.Message);
    }
    return found->second.Summary;
}

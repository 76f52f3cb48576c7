#include "scan/run/scanner.h"

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "scan/read/line_reader.h"
#include "scan/read/scan_failure.h"
#include "scan/recognise/address_recognition.h"
#include "scan/run/texts.h"
#include "scan/spaces.h"

namespace quarnel {
namespace {

class RunHooks final : public ScanHooks {
public:
    explicit RunHooks(Surface& surface) : surface_(surface) {}

    bool chkStop() override { return surface_.runState() == texts::kStateStop; }
    // The walks read nothing from the file: their yields come with no bytes.
    void pumpEvents(std::uint64_t yields) override { surface_.pumpEvents(yields, 0); }
    void candDone(std::int64_t mailCtr) override { surface_.setTitleCount(mailCtr); }

private:
    Surface& surface_;
};

// The turn offered to the window each time the reader has read a block. The reader does not
// tell how much it read; a block's worth at most.
void offerAfterBlock(Surface& surface) {
    surface.pumpEvents(0, LineReader::kDefaultBlockSize);
}

// Counts the active runs, nested starts included, however a run ends.
class RunDepth {
public:
    explicit RunDepth(int& depth) : depth_(depth) { ++depth_; }
    ~RunDepth() { --depth_; }
    RunDepth(const RunDepth&) = delete;
    RunDepth& operator=(const RunDepth&) = delete;

private:
    int& depth_;
};

// The shards whose answerers read the results text while a run lasts; the outer run's again
// after it, though a start inside it has let go of them.
class ReadingShards {
public:
    ReadingShards(RepeatShards*& reading, RepeatShards* shards)
        : reading_(reading), outer_(reading) {
        reading_ = shards;
    }
    ~ReadingShards() { reading_ = outer_; }
    ReadingShards(const ReadingShards&) = delete;
    ReadingShards& operator=(const ReadingShards&) = delete;

private:
    RepeatShards*& reading_;
    RepeatShards* outer_;
};

}  // namespace

Scanner::Scanner(Surface& surface, FileSlots& slots, ScanThreads threads)
    : surface_(surface), slots_(slots), threads_(threads) {
    if (!threads_.readAhead) threads_.answerers = 0;
}

void Scanner::startStop() {
    toggleBn();
    if (surface_.runState() != texts::kStateStart) return;
    addFileNamesToArray(surface_.sourceText(), fileNames_);
    // The window may still read the results it was last given; it lets go of them first.
    surface_.setResults("");
    // The answerers of the run this start interrupts read the text no more.
    if (readingShards_ != nullptr) readingShards_->letGoOfResults();
    foundMails_.clear();
    ++clears_;
    const std::string sepVal = surface_.commaSelected() ? "," : "\r\n";
    scanMailAdd(sepVal);
}

void Scanner::toggleBn() {
    const std::string word = surface_.runState();
    if (word == texts::kStateStop) {
        surface_.setCaption(texts::kStopCaption);
        surface_.setRunState(texts::kStateStart);
    } else if (word == texts::kStateStart) {
        surface_.setCaption(texts::kStartCaption);
        surface_.setRunState(texts::kStateStop);
    }
}

void Scanner::scanMailAdd(std::string_view sepVal) {
    const RunDepth depth(runDepth_);
    try {
        runEntries(sepVal);
    } catch (const ScanFailure& failure) {
        handleFailure(failure.failure(), failure.description());
    } catch (const std::bad_alloc&) {
        handleFailure(Failure::OutOfMemory);
    } catch (const std::length_error&) {  // a text longer than memory can hold
        handleFailure(Failure::OutOfMemory);
    } catch (...) {
        handleFailure(Failure::InternalError);  // an exception without a number of its own
    }
}

std::uint64_t Scanner::progInit(std::size_t fCtr) {
    surface_.setProgressShown(true);
    slots_.open(FileSlots::kCountSlot, fileNames_.entry(fCtr),
                [this] { offerAfterBlock(surface_); });
    // Held for the whole pass: the window may run handlers at each block.
    const std::shared_ptr<LineReader> reader = slots_.reader(FileSlots::kCountSlot);
    const auto count = static_cast<std::int64_t>(reader->countLines(threads_.counting));
    surface_.setProgressMaximum(count);
    slots_.close(FileSlots::kCountSlot);
    return reader->bytesRead();
}

void Scanner::runEntries(std::string_view sepVal) {
    std::int64_t mailCtr = 0;
    surface_.setResults("");
    if (lastEntryBlank()) {
        // Nothing to scan; only the button goes back to idle. Not inside an active run, where
        // "stop" would end that run, which goes on with its results emptied.
        const bool nested = runDepth_ > 1;
        if (!nested && surface_.runState() == texts::kStateStart) toggleBn();
        return;
    }
    RunHooks hooks(surface_);
    finishing_.reset();
    RunShards run;
    run.clears = clears_;
    // The shards read the results text where it stands, so it must not move as it grows.
    if (threads_.answerers > 0 && foundMails_.bytesStay()) {
        try {
            run.answerers = std::make_unique<Answerers>(threads_.answerers, foundMails_);
        } catch (const std::system_error&) {
            // No threads to be had: the run's thread answers every test itself.
        }
    }
    const ReadingShards reading(readingShards_, run.answerers ? &run.answerers->shards() : nullptr);
    // The answerers' shards answer most tests: the results text's tries wait to be asked.
    foundMails_.deferTries(run.answerers != nullptr);
    const std::size_t n = fileNames_.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const std::uint64_t counted = progInit(i);
        if (scanEntry(i, counted, sepVal, mailCtr, hooks, run)) break;
    }
    endRun(mailCtr);
    if (run.answerers) {
        run.answerers->finish();
        finishing_ = std::move(run.answerers);
    }
}

bool Scanner::lastEntryBlank() const {
    return isBlank(fileNames_.entry(fileNames_.size()));
}

bool Scanner::scanEntry(std::size_t i, std::uint64_t counted, std::string_view sepVal,
                        std::int64_t& mailCtr, ScanHooks& hooks, RunShards& run) {
    // Made before the file is opened, as the file's reader tells it of every block.
    const bool shards = shardsHold(run);
    Answerers* answerers =
        shards && counted >= threads_.answerersFrom ? run.answerers.get() : nullptr;
    ReadAhead ahead(shards ? &run.answerers->shards() : nullptr, answerers);
    // Offered at every block too, so a line that spans many blocks does not keep the window
    // waiting while it is read.
    slots_.open(FileSlots::kScanSlot, fileNames_.entry(i), ahead.blockNotifier());
    // Held for the whole file, so the line being scanned outlives a close of the slot by a
    // nested start; reading on after such a close fails as reading a closed slot does.
    const std::shared_ptr<LineReader> reader = slots_.reader(FileSlots::kScanSlot);
    ahead.start(reader, threads_.readAhead, threads_.blocksAhead);
    ahead.whileWaiting([this] { surface_.waitForRecords(); });
    const bool stopped = replayLines(ahead, reader.get(), sepVal, mailCtr, hooks, run);
    // Nothing reads the file once the slot is closed.
    ahead.stop();
    surface_.setResults(foundMails_.text());
    slots_.close(FileSlots::kScanSlot);
    return stopped;
}

// The window is served between lines too, so a stop can be given there; it ends the run after
// this file just as one seen inside a line does, the file's end included. It comes before the
// slot check: a nested start that fails closes slot 1 and leaves the word at "stop", and the
// run then ends at the next turn the usual way.
bool Scanner::stopAtTurn(const LineReader* reader, ScanHooks& hooks) {
    if (hooks.chkStop()) return true;
    if (!slots_.holds(FileSlots::kScanSlot, reader)) throw ScanFailure(Failure::BadFileName);
    return false;
}

// The scan loop of a file: every step that is observable or depends on the results is made
// here, in the order of the records, whoever made them (ReadAhead): they only read, walk and
// judge candidates alone, and the answerers answer repeat tests ahead, which are taken here
// while the shards hold.
class Scanner::LineReplay final : public ScanSteps {
public:
    LineReplay(Scanner& scanner, const LineReader* reader, std::string_view sepVal,
               std::int64_t& mailCtr, ScanHooks& hooks, RunShards& run)
        : scanner_(scanner),
          surface_(scanner.surface_),
          reader_(reader),
          sepVal_(sepVal),
          mailCtr_(mailCtr),
          hooks_(hooks),
          run_(run) {}

    bool top() override { return scanner_.stopAtTurn(reader_, hooks_); }
    void line() override { surface_.setLineCounter(++lineCtr_); }
    void offer(std::uint64_t bytes) override { surface_.pumpEvents(0, bytes); }
    void plain(std::uint64_t lines, std::uint64_t bytes) override {
        const auto count = static_cast<std::int64_t>(lines);
        surface_.setLineCounters(lineCtr_ + 1, lineCtr_ + count);
        lineCtr_ += count;
        surface_.pumpEvents(0, bytes + lines);
    }
    bool stopTest() override { return hooks_.chkStop(); }
    void yields(std::uint64_t yields) override { hooks_.pumpEvents(yields); }
    void judge(const LineRecord* address) override {
        const bool accepted = address != nullptr && !scanner_.isRepeat(*address, run_);
        acceptCandidate(accepted ? address->text : std::string_view(), sepVal_,
                        scanner_.foundMails_, mailCtr_, hooks_);
        if (accepted) scanner_.placeInShard(*address, run_);
    }

private:
    Scanner& scanner_;
    Surface& surface_;
    const LineReader* reader_;
    std::string_view sepVal_;
    std::int64_t& mailCtr_;
    ScanHooks& hooks_;
    RunShards& run_;
    std::int64_t lineCtr_ = 0;
};

bool Scanner::replayLines(ReadAhead& ahead, const LineReader* reader, std::string_view sepVal,
                          std::int64_t& mailCtr, ScanHooks& hooks, RunShards& run) {
    LineReplay steps(*this, reader, sepVal, mailCtr, hooks, run);
    if (ahead.madeHere()) return ahead.makeHere(steps) == Replayed::Stopped;
    for (;;) {
        const Replayed replayed = replayRecord(steps, ahead.next());
        if (replayed != Replayed::On) return replayed == Replayed::Stopped;
    }
}

bool Scanner::isRepeat(const LineRecord& address, RunShards& run) {
    if (!shardsHold(run) || address.answerer == RepeatShards::kNoShard ||
        address.answer == Answer::AskResults) {
        return chkDupl(address.text, foundMails_);
    }
    if (address.answer != Answer::Ask) return address.answer == Answer::Repeat;
    const std::optional<bool> repeat =
        run.answerers->shards().repeat(address.answerer, address.text);
    return repeat ? *repeat : chkDupl(address.text, foundMails_);
}

// Fresh by its shard's answer: every such address is placed, in its order. The handlers run
// since (candDone, pumpEvents) may have emptied the text by a start, after which the shards
// hold no more.
void Scanner::placeInShard(const LineRecord& address, RunShards& run) {
    if (!shardsHold(run) || address.answerer == RepeatShards::kNoShard) return;
    run.answerers->shards().placed(address.answerer, foundMails_.size());
}

void Scanner::endRun(std::int64_t mailCtr) {
    if (surface_.runState() == texts::kStateStart) toggleBn();
    surface_.setTitle(texts::kAppTitle);
    surface_.setProgressShown(false);
    surface_.setStatus(texts::withSignPlace(static_cast<std::int64_t>(fileNames_.size())) +
                       " file(s) scanned. " + texts::withSignPlace(mailCtr) + " mail(s) found");
}

void Scanner::handleFailure(Failure failure) {
    handleFailure(failure, failureDescription(failure));
}

void Scanner::handleFailure(Failure failure, const std::string& description) {
    if (failure == Failure::FileAlreadyOpen) return;
    slots_.close(FileSlots::kScanSlot);
    // Slot 2 as well: a failure in the counting pass would otherwise leave it open, and every
    // later run would end silently on it.
    slots_.close(FileSlots::kCountSlot);
    surface_.showMessage(texts::kFailureNotice, "", BoxIcon::None);
    toggleBn();
    surface_.setTitle(texts::kAppTitle);
    surface_.setProgressShown(false);
    surface_.setStatus(texts::kDoneAfterFailure);
    surface_.showMessage(description + std::to_string(static_cast<int>(failure)),
                         texts::kFailureTitle, BoxIcon::Critical);
}

}  // namespace quarnel

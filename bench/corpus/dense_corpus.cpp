/*
 * Writes a mail archive message by message until it has both the requested size and every address
 * of the pool introduced. Senders, recipients and quoted authors come from one shared picker,
 * which compares the bytes written so far with the target to decide when a new address is due.
 * Messages are always completed, so the file can end somewhat past its target.
 */
#include <string>

#include "bench/corpus/address_picker.h"
#include "bench/corpus/address_pool.h"
#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/text_pieces.h"

namespace quarnel::bench {
namespace {

// Writes messages; each address is picked through the one picker so the pool is covered.
class ArchiveWriter {
public:
    // The picker keeps a reference to the pool, so the pool must outlive the writer.
    ArchiveWriter(const CorpusRequest& request, RandomSource& random, CorpusOutput& out,
                  const AddressPool& pool)
        : random_(random), out_(out), picker_(pool, request.targetBytes) {}

    bool allIntroduced() const { return picker_.allIntroduced(); }
    std::uint64_t occurrences() const { return occurrences_; }

    // The "From " line opens an mbox message, the first empty line ends its headers, and the last
    // one separates it from the next message.
    void writeMessage() {
        const std::string sender = pick();
        const std::string senderName = displayNameFor(sender, random_);
        line("From " + sender + " " + mboxDate(random_));
        // pick() counted the sender once, for the line above; this adds the one in the "From:"
        // header. With a signature the sender counts three times.
        occurrences_ += 1;
        line("From: " + senderName + " <" + sender + ">");
        line("To: " + recipients(random_.between(1, 6)));
        if (random_.chance(0.45)) line("Cc: " + recipients(random_.between(1, 5)));
        line("Date: " + headerDate(random_));
        std::string subject = random_.chance(0.6) ? "Subject: Re: " : "Subject: ";
        appendWords(subject, random_, static_cast<std::size_t>(random_.between(30, 70)));
        line(subject);
        line("Content-Type: text/plain; charset=us-ascii");
        line("");
        if (random_.chance(0.35)) {
            const std::string quoted = pick();
            line("On " + headerDate(random_) + ", " + displayNameFor(quoted, random_) + " <" +
                 quoted + "> wrote:");
            for (auto i = random_.between(1, 3); i > 0; --i) line(bodyLine("> "));
        }
        for (auto i = random_.between(2, 7); i > 0; --i) line(bodyLine(""));
        if (random_.chance(0.5)) {
            // The trailing space belongs to the usual mail signature delimiter.
            line("-- ");
            occurrences_ += 1;
            line(senderName + " | " + std::string(word(random_)) + " | " + sender + " | +49 30 " +
                 std::to_string(random_.between(1000000, 9999999)));
        }
        line("");
    }

private:
    std::string pick() {
        ++occurrences_;
        // bytes() includes text still in the output buffer, so the schedule does not depend on
        // flushes.
        return picker_.next(random_, out_.bytes());
    }

    std::string recipients(std::int64_t count) {
        std::string list;
        for (std::int64_t i = 0; i < count; ++i) {
            if (i > 0) list += ", ";
            // A list names nobody twice; the early, small set of regulars could.
            std::string address = pick();
            for (int retry = 0; retry < 3 && list.find(address) != std::string::npos; ++retry) {
                address = pick();
            }
            if (random_.chance(0.3)) {
                list += displayNameFor(address, random_) + " <" + address + ">";
            } else {
                list += address;
            }
        }
        return list;
    }

    std::string bodyLine(const std::string& prefix) {
        std::string text = prefix;
        appendWords(text, random_, static_cast<std::size_t>(random_.between(30, 78)));
        return text;
    }

    void line(const std::string& text) { out_.writeLine(text); }

    RandomSource& random_;
    CorpusOutput& out_;
    AddressPicker picker_;
    std::uint64_t occurrences_ = 0;
};

}  // namespace

CorpusContent writeDenseCorpus(const CorpusRequest& request, RandomSource& random,
                               CorpusOutput& out) {
    // The pool is drawn first from the same random source, so changing the number of addresses
    // also changes the text of the messages.
    const AddressPool pool(request.distinctAddresses, random);
    ArchiveWriter writer(request, random, out, pool);
    while (out.bytes() < request.targetBytes || !writer.allIntroduced()) writer.writeMessage();
    return {writer.occurrences(), pool.size(), pool.totalLength()};
}

}  // namespace quarnel::bench

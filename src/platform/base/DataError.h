#pragma once
// The one exception of unreadable outside data: a payload, record text, behaviour document or
// asset that does not read as what it should be. It is raised at a reader's edge and ends there:
// the reader's caller turns it into a Result or a refusal naming the text. Faults of ours are the
// standard logic errors instead; a reader that reports every problem it found returns them.

#include <stdexcept>

namespace cb {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace cb

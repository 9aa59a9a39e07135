#pragma once
// A handle on one collection of an open DocumentStore: documents keyed by id, with the
// schema's query fields kept as indexed columns. Natural order is insertion order; replacing a
// document keeps its place.
//
// Every operation throws DocumentStoreError on failure, including when the store has been
// closed. A collection whose table does not exist in a read-only store reads as empty.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/CollectionSchema.h"
#include "platform/io/Document.h"
#include "platform/io/Filter.h"

namespace cb::platform::io {

namespace detail {
struct Connection;
}

class Collection {
public:
    const std::string& Name() const { return schema_.Name; }

    // The document with this id, or none.
    std::optional<Document> FindById(const DocumentId& id) const;
    // The first document (natural order) meeting the filter, or none.
    std::optional<Document> FindOne(const Filter& filter) const;
    // Every document meeting the filter, in natural order.
    std::vector<Document> Find(const Filter& filter = {}) const;
    int64_t Count(const Filter& filter = {}) const;
    // Ids from lower to upper, both included, in ascending id order.
    std::vector<DocumentId> FindIdsInRange(const DocumentId& lower, const DocumentId& upper) const;

    // Inserts the document or replaces the one with the same id (the document must carry an
    // id).
    void Upsert(const Document& document);
    // Inserts a new document; one without an id gets a new integer id. Returns the id. An id
    // that is already taken throws.
    DocumentId Insert(const Document& document);

private:
    friend class DocumentStore;
    Collection(std::shared_ptr<detail::Connection> connection, CollectionSchema schema, bool exists);

    std::shared_ptr<detail::Connection> connection_;
    CollectionSchema schema_;
    bool exists_ = false;
};

}  // namespace cb::platform::io

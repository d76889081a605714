#pragma once
// What the store's shared SQL needs of a database connection: a statement with `?` placeholders, its values
// bound in order, and the rows it gives. Values are never spliced into the text.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace service {

enum class Dialect { Sqlite, Postgres };

using SqlValue = std::variant<std::int64_t, std::string>;

class SqlRows {
public:
    virtual ~SqlRows() = default;
    // True while a row is there.
    virtual bool Next() = 0;
    virtual std::int64_t Int(int col) const = 0;
    virtual std::string Text(int col) const = 0;
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    // True when a transaction's first read of its player locks the row until the end: a writing
    // transaction on a server that runs several at once.
    virtual bool locksRows() const = 0;
    // `sql` is a literal: sessions may keep its prepared form under its address. Throws on failure.
    virtual std::unique_ptr<SqlRows> Run(const char* sql, const std::vector<SqlValue>& values) = 0;
};

}  // namespace service

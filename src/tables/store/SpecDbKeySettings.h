#pragma once
// The passwords of the two table databases, as settings. Either may be set by the app's build
// or start-up configuration; an empty setting takes its default:
// - shipped database: the built-in default (DefaultShippedDbPassword), the password the content
//   builder produces "specdata" with;
// - runtime cache: Base64(SHA-256(UTF-8 of the app identifier)), 44 characters.
// The defaults are obfuscation, not secrecy: anyone with the app can recover them. Never log,
// show or store either value.

#include <string>

namespace cb::tables {

struct SpecDbKeySettings {
    std::string ShippedDbPassword;
    std::string RuntimeDbPassword;

    // The built-in default of the shipped database's password, kept in the program only in
    // scrambled form (each byte XORed with its position).
    static std::string DefaultShippedDbPassword();
};

}  // namespace cb::tables

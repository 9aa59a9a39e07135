#pragma once
// The shared JSON settings of the backend client: which contract the record reader follows.
// The default contract holds every member to its marker; the lenient one (installed by the
// client manager's start-up, before any client exists) lets a member marked required or
// non-null be missing, and lets a JSON null leave a plain value (number, flag, enumeration,
// date) as the record's constructor set it. Members marked present-may-be-null keep their rule.

namespace cb::net::api {

enum class JsonContract { Default, LenientRequired };

class NetJsonSettings {
public:
    JsonContract Contract = JsonContract::Default;

    // The one settings object the records are read with (main thread).
    static NetJsonSettings& Default();
};

class NetJsonLenientRequired {
public:
    // Puts the lenient contract into the shared settings; a second call changes nothing.
    static void Install();
    static bool IsInstalled();
    // Back to the default contract. For tests.
    static void ResetForTesting();
};

}  // namespace cb::net::api

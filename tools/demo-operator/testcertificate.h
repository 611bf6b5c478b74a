#pragma once

#include <memory>

namespace httplib {
class Server;
}

// An https server whose certificate, for host, is made up now, valid for a
// day and signed with its own key: no authority vouches for it, so a browser
// must refuse it. Null where httplib was built without TLS or the
// certificate cannot be made.
std::unique_ptr<httplib::Server> makeSelfSignedServer(const char *host);

/*
 * Tells resource shortages from other accept errors, and lifts the soft limit on open files to the
 * hard one.
 */
#include "gameserver/http/Caps.h"

#include <boost/asio/error.hpp>

#include <sys/resource.h>

namespace Quorvane::GameServer {

namespace net = boost::asio;

bool HttpParts::OutOfResources(const boost::system::error_code& ec) {
    return ec == net::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system ||
           ec == net::error::no_buffer_space || ec == net::error::no_memory;
}

uint64_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            // Updated only on success, so the result is the limit in force; 0 means it could not
            // be read.
            limit = raised;
        }
    }
    return uint64_t(limit.rlim_cur);
}

} // namespace Quorvane::GameServer

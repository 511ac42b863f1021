#include "net/IPv6Support.h"

#include "foundation/Config.h"
#include "foundation/Util.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

struct AddressMap {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> domains;
    IPv6Support::Resolver resolver;
};

AddressMap& Map() {
    static AddressMap map;
    return map;
}

std::vector<asio::ip::address> SystemResolve(const std::string& domain) {
    asio::io_context context;
    asio::ip::tcp::resolver resolver(context);
    std::vector<asio::ip::address> addresses;
    for (const auto& entry : resolver.resolve(domain, "")) {
        addresses.push_back(entry.endpoint().address());
    }
    return addresses;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

asio::ip::address Parse(const std::string& ip) {
    asio::error_code error;
    const asio::ip::address address = asio::ip::make_address(ip, error);
    if (error) {
        throw std::invalid_argument("An invalid IP address was specified: " + ip);
    }
    return address;
}

} // namespace

void IPv6Support::Init(const Config& serverConfig) {
    AddressMap& map = Map();
    std::lock_guard lock(map.lock);
    map.domains.clear();
    const std::optional<std::string> value = serverConfig.Get<std::string>("MapDomainName");
    if (!value || value->empty()) {
        return;
    }
    const std::vector<std::string> elements = Split(*value, '|');
    for (std::size_t i = 0; i < elements.size(); i += 2) {
        if (i + 1 >= elements.size()) {
            throw std::invalid_argument("MapDomainName: the address " + elements[i] + " has no domain");
        }
        if (!map.domains.emplace(elements[i], elements[i + 1]).second) {
            throw std::invalid_argument("MapDomainName: the address " + elements[i] + " is given twice");
        }
    }
}

IPEndPoint IPv6Support::TryConvToIPv6(const IPEndPoint& endPoint) {
    return IPEndPoint{GetIPAddress(endPoint.address.to_string()), endPoint.port};
}

asio::ip::address IPv6Support::GetIPAddress(const std::string& ip) {
    std::string domain;
    Resolver resolver;
    {
        AddressMap& map = Map();
        std::lock_guard lock(map.lock);
        const auto found = map.domains.find(ip);
        if (found == map.domains.end()) {
            return Parse(ip);
        }
        domain = found->second;
        resolver = map.resolver;
    }
    try {
        const std::vector<asio::ip::address> addresses = resolver ? resolver(domain) : SystemResolve(domain);
        for (const auto& address : addresses) {
            if (address.is_v4()) {
                return address;
            }
        }
        if (!addresses.empty()) {
            return addresses.back();
        }
        Util::LogError("IPv6Support: " + domain + " resolves to no address");
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    return Parse(ip);
}

void IPv6Support::SetResolver(Resolver resolver) {
    AddressMap& map = Map();
    std::lock_guard lock(map.lock);
    map.resolver = std::move(resolver);
}

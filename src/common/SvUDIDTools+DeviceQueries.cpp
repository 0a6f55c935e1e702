// Device and network queries of SvUDIDTools: the MAC address by multicast DNS, interface addresses,
// the owner-authentication check and the second sound.

#include "common/SvUDIDTools.h"

#include "platform/network/NetworkInterfaces.h"
#include "platform/system/Dispatch.h"
#include "platform/system/SystemSound.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kMobileDeviceService[] = "_apple-mobdev2._tcp.local";
constexpr int kAnswerSize = 512;

const QString kSecondSound = QStringLiteral(":/sounds/aa.mp3");
// The process-wide id of the second sound; 0 until it is first registered.
std::atomic<quint32> secondSoundId{0};

QString noMacAddress()
{
    return QLatin1String(SvUDIDTools::kNoMacAddress);
}

// A resolver state that is closed again however the query ends.
class ResolverState final
{
public:
    ResolverState() { m_ready = res_ninit(&m_state) == 0; }
    ~ResolverState() { res_nclose(&m_state); }
    ResolverState(const ResolverState &) = delete;
    ResolverState &operator=(const ResolverState &) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] res_state get() { return &m_state; }

private:
    // "struct": resolv.h also declares a function of this name.
    struct __res_state m_state
    {
    };
    bool m_ready = false;
};

// The first label of a PTR record's target up to its first "@", or none when the target does not
// unpack inside the message.
std::optional<QString> macFromTarget(const ns_msg &message, const ns_rr &record)
{
    // Expanded through compression pointers; ns_name_unpack never reads past the message's end nor
    // writes past the buffer.
    unsigned char target[NS_MAXCDNAME];
    if (ns_name_unpack(ns_msg_base(message), ns_msg_end(message), ns_rr_rdata(record), target,
                       sizeof target) < 0)
        return std::nullopt;
    const int length = target[0];
    const auto *first = reinterpret_cast<const char *>(target + 1);
    const char *at = std::find(first, first + length, '@');
    return QString::fromUtf8(first, at - first);
}

} // namespace

QString SvUDIDTools::getMacAddress()
{
    if (Dispatch::isMainThread())
        return noMacAddress();
    const QString address = getIPAddress();
    if (address == QLatin1String("error")) {
        std::fputs("could not get current IP address of en0\n", stderr);
        return noMacAddress();
    }
    return getMacAddress(address, kMulticastDnsPort);
}

QString SvUDIDTools::getMacAddress(const QString &ipv4, quint16 port, std::chrono::seconds timeout)
{
    // The query waits for its answer; the GUI thread must never do that.
    if (Dispatch::isMainThread())
        return noMacAddress();
    ResolverState resolver;
    in_addr server{};
    if (!resolver.ready() || inet_pton(AF_INET, ipv4.toLatin1().constData(), &server) != 1)
        return noMacAddress();

    res_state state = resolver.get();
    sockaddr_in &ns = state->nsaddr_list[0];
    ns = sockaddr_in{};
    ns.sin_family = AF_INET;
    ns.sin_port = htons(port);
    ns.sin_addr = server;
    state->nscount = 1;
    // One try with a short wait, for the name exactly as written and in a plain 512-byte message.
    state->retrans = int(std::max<std::chrono::seconds::rep>(1, timeout.count()));
    state->retry = 1;
    state->options &= ~static_cast<unsigned long>(RES_DNSRCH | RES_DEFNAMES | RES_USE_EDNS0 | RES_USEVC);

    unsigned char answer[kAnswerSize];
    int length = res_nsearch(state, kMobileDeviceService, ns_c_in, ns_t_ptr, answer, sizeof answer);
    if (length < 0) {
        std::fprintf(stderr, "res_search(): %s\n", hstrerror(state->res_h_errno));
        return noMacAddress();
    }
    // A truncated answer reports its full length; only the buffer holds bytes.
    length = std::min(length, kAnswerSize);
    return macAddressFromAnswer(QByteArray(reinterpret_cast<const char *>(answer), length));
}

QString SvUDIDTools::macAddressFromAnswer(const QByteArray &answer)
{
    ns_msg message{};
    if (ns_initparse(reinterpret_cast<const unsigned char *>(answer.constData()), int(answer.size()),
                     &message) < 0) {
        std::fprintf(stderr, "ns_initparse(): %s\n", std::strerror(errno));
        return noMacAddress();
    }
    QString mac;
    const int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr record{};
        if (ns_parserr(&message, ns_s_an, i, &record) < 0)
            break;
        if (ns_rr_class(record) != ns_c_in || ns_rr_type(record) != ns_t_ptr)
            continue;
        const char *owner = ns_rr_name(record);
        if (std::strcmp(owner[0] ? owner : ".", kMobileDeviceService) != 0)
            continue;
        // A later record replaces an earlier one.
        if (const std::optional<QString> found = macFromTarget(message, record))
            mac = *found;
    }
    return mac.isEmpty() ? noMacAddress() : mac;
}

std::optional<QString> SvUDIDTools::currentIPAddressOf(const QString &interfaceName)
{
    const QList<NetworkInterfaces::Interface> interfaces = NetworkInterfaces::current();
    for (const NetworkInterfaces::Interface &entry : interfaces) {
        if (entry.name != interfaceName || entry.ipv4.isEmpty())
            continue;
        const quint32 address = IPv4Pton(entry.ipv4.first());
        return IPv4Ntop(address);
    }
    return std::nullopt;
}

std::optional<QString> SvUDIDTools::IPv4Ntop(quint32 address)
{
    in_addr in{};
    in.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in, text, sizeof text))
        return std::nullopt;
    return QString::fromLatin1(text);
}

quint32 SvUDIDTools::IPv4Pton(const QString &text)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1)
        return INADDR_NONE;
    return address.s_addr;
}

bool SvUDIDTools::canEvaluatePolicy()
{
    return false;
}

void SvUDIDTools::playvoice()
{
    SystemSound &sound = SystemSound::shared();
    if (const quint32 id = sound.registerSound(kSecondSound)) {
        secondSoundId = id;
        sound.play(id);
    }
    sound.play(secondSoundId);
}

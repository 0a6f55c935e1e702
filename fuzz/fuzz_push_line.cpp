// A line from the push server: read, acknowledged or not, parsed and routed as the push screen does.
// The first byte picks which document screen is on top; the rest is the line.

#include "FuzzCheck.h"

#include "push/PushProtocol.h"

#include <optional>

namespace {

std::optional<PushProtocol::DocumentKind> heldOnTop(uint8_t selector)
{
    switch (selector % 4) {
    case 1:
        return PushProtocol::DocumentKind::WebPage;
    case 2:
        return PushProtocol::DocumentKind::PageImages;
    case 3:
        return PushProtocol::DocumentKind::Pdf;
    default:
        return std::nullopt;
    }
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::optional<PushProtocol::DocumentKind> held = heldOnTop(data[0]);
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    const PushProtocol::ReceivedLine line = PushProtocol::readLine(bytes);
    FUZZ_CHECK(line.text.isEmpty() || (!isSpaceOrTab(line.text.front()) && !isSpaceOrTab(line.text.back())));
    FUZZ_CHECK(line.control == (line.text.startsWith(QLatin1String("@tips@")) ||
                                line.text.startsWith(QLatin1String("@heartjump@"))));
    // The acknowledgement goes for every line that is not a control line; a control line is never
    // dispatched.
    const std::optional<QJsonObject> message = PushProtocol::parseMessage(line);
    FUZZ_CHECK(!(line.control && message));
    FUZZ_CHECK(!(!line.validUtf8 && message));
    if (!message)
        return 0;

    const QString stored = QStringLiteral("192.168.1.20");
    const PushProtocol::Route route = PushProtocol::route(*message, stored, held);
    FUZZ_CHECK(route.kind == PushProtocol::DocumentKind::WebPage ||
               route.kind == PushProtocol::DocumentKind::PageImages ||
               route.kind == PushProtocol::DocumentKind::Pdf);
    FUZZ_CHECK(route.refreshTop == (held == route.kind));
    FUZZ_CHECK(!PushProtocol::updateNotification(route.kind).isEmpty());
    if (route.kind == PushProtocol::DocumentKind::WebPage)
        FUZZ_CHECK(!route.pageAddress.isEmpty());
    else
        FUZZ_CHECK(route.pageAddress.isEmpty());
    return 0;
}

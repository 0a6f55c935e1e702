#include "support/ClientReplies.h"

#include "network/NetworkModel.h"

#include <QNetworkReply>

namespace TestSupport {

ClientReplies::ClientReplies(const QString &path)
{
    // The client announces a reply's end within the reply's own end signal, beside the model's handler:
    // a wait that sees the count grow sees that handling done too.
    QObject::connect(NetworkModel::sharedNetworkModel()->httpsession(), &QNetworkAccessManager::finished,
                     &m_context, [this, path](QNetworkReply *reply) {
                         const QString asked = reply->request().url().path();
                         if (path.isEmpty() || asked == path || asked.startsWith(path + QLatin1Char(';')))
                             ++m_ended;
                     });
}

} // namespace TestSupport

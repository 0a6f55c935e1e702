#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class HttpStandIn;
class PushServer;

// A small admin page on the stand-in's HTTP side, so that a person can try the whole road: "/admin"
// lists the pads connected to the push side, with buttons that push a sample web page, page-image set
// or PDF set to one of them ("/admin/push", a form POST of "pad" and "kind").
// Main thread (the servers' thread).
class PushAdmin final : public QObject
{
    Q_OBJECT
public:
    enum class Sample
    {
        WebPage,
        PageImages,
        Pdf
    };

    PushAdmin(HttpStandIn *http, PushServer *push, QObject *parent = nullptr);
    ~PushAdmin() override;

    // A sample message of the kind, its documents served by the HTTP side under base ("http://host:port").
    [[nodiscard]] static QJsonObject sampleMessage(Sample sample, const QString &base, int workOrderId,
                                                   int fileId);
    // Pushes a sample to the pad; false when the pad is not connected.
    bool pushSample(int pad, Sample sample);

private:
    [[nodiscard]] QByteArray page() const;
    [[nodiscard]] int workOrderId() const;

    QPointer<HttpStandIn> m_http;
    QPointer<PushServer> m_push;
    int m_nextFileId = 101;
};

#pragma once

#include "base/KQViewController.h"

#include <QJsonValue>

// Shows a pushed document set of documents made of page images: pdfarry holds one array of page-image
// addresses per document. Its inputs are set by the push screen before the push or, while the screen is on
// top, just before it posts "updateimageui", on which the screen shows the set again from its first document.
// They hold the pushed message's values unchanged, in the types the JSON gave; a missing key leaves them
// undefined. Main thread.
class ImageSignViewController final : public KQViewController
{
    Q_OBJECT
public:
    using KQViewController::KQViewController;

    // The work order's id ("workorderid").
    [[nodiscard]] QJsonValue workid() const { return m_workid; }
    void setWorkid(const QJsonValue &workid) { m_workid = workid; }
    // "sign" when the customer is to sign the set ("pdftype").
    [[nodiscard]] QJsonValue pdftype() const { return m_pdftype; }
    void setPdftype(const QJsonValue &pdftype) { m_pdftype = pdftype; }
    // The file id sent with the signature ("workorderfileid").
    [[nodiscard]] QJsonValue workorderfileid() const { return m_workorderfileid; }
    void setWorkorderfileid(const QJsonValue &workorderfileid) { m_workorderfileid = workorderfileid; }
    // The documents ("pdf").
    [[nodiscard]] QJsonValue pdfarry() const { return m_pdfarry; }
    void setPdfarry(const QJsonValue &pdfarry) { m_pdfarry = pdfarry; }

    void viewDidLoad() override;
    // Shows the set from its first document; run on every "updateimageui".
    void initview();

private:
    QJsonValue m_workid;
    QJsonValue m_pdftype;
    QJsonValue m_workorderfileid;
    QJsonValue m_pdfarry;
};

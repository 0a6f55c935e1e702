#pragma once

#include "base/KQViewController.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>

class Button;
class QLabel;

// The frame shared by the document screens that the push channel opens: full screen with no status
// bar and no navigation bar, an own back button and, for document sets, the bottom bar that steps
// from document to document and calls up the customer's signature, which is uploaded for the work
// order. Subclasses show the documents.
// Main thread.
class DocumentViewController : public KQViewController
{
    Q_OBJECT
public:
    explicit DocumentViewController(QWidget *parent = nullptr);
    ~DocumentViewController() override;

    [[nodiscard]] virtual bool prefersStatusBarHidden() const { return true; }

    // The inputs of a document set, as the pushed message carries them: the JSON values unchanged,
    // undefined for a missing key. The screen never changes them itself.
    // The documents ("pdf"); anything but an array counts as an empty set.
    [[nodiscard]] QJsonValue pdfarry() const { return m_pdfarry; }
    void setPdfarry(const QJsonValue &documents) { m_pdfarry = documents; }
    // The work order's id ("workorderid").
    [[nodiscard]] QJsonValue workid() const { return m_workid; }
    void setWorkid(const QJsonValue &workid) { m_workid = workid; }
    // "sign" when the customer is to sign the set ("pdftype").
    [[nodiscard]] QJsonValue pdftype() const { return m_pdftype; }
    void setPdftype(const QJsonValue &pdftype) { m_pdftype = pdftype; }
    // The file id sent with the signature ("workorderfileid").
    [[nodiscard]] QJsonValue workorderfileid() const { return m_workorderfileid; }
    void setWorkorderfileid(const QJsonValue &fileid) { m_workorderfileid = fileid; }

    // The documents of the set.
    [[nodiscard]] QJsonArray documents() const { return m_pdfarry.toArray(); }

    // Index in pdfarry of the document shown.
    [[nodiscard]] int current() const { return m_current; }

    [[nodiscard]] QLabel *numlable() const { return m_numlable; }
    [[nodiscard]] Button *signbtn() const { return m_signbtn; }

    // Shows the set from its first document: fresh data, counter, sign button, the notice.
    virtual void initview();
    // Previous (any tag but 2) or next (tag 2) document.
    void loadthis(Button *sender);
    // The customer's signature, then its upload.
    void showsignview();
    virtual void backaction();
    virtual void dismisscontroller();

protected:
    [[nodiscard]] bool hidesNavigationBarWhileShown() const override { return true; }
    enum class BackButtonCorner
    {
        TopLeft,
        BottomLeft
    };

    // The back button ("backicon", backaction) in the given corner of the screen.
    Button *addBackButton(BackButtonCorner corner);
    // The bottom bar: previous (tag 1), counter, next (tag 2) and the sign button.
    void addBottomBar();

    // Forgets what earlier documents left behind; run at the start of every initview.
    virtual void clearDocuments() {}
    // Shows the document at index of pdfarry.
    virtual void showDocument(int index) = 0;
    // Shows no page: a set with no documents (empty, missing or not a list) must never leave the
    // previous set's pages on screen to be signed for the new work order.
    virtual void showNoDocument() {}

    void updateCounter();
    [[nodiscard]] bool isSignSet() const;

private:
    // Posts the signature for the set's work order and file; pops the screen on success.
    void uploadSignature(const QString &signature);

    QJsonValue m_pdfarry = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_workid = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_pdftype = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_workorderfileid = QJsonValue(QJsonValue::Undefined);
    int m_current = 0;

    QLabel *m_numlable = nullptr; // owned: child
    Button *m_signbtn = nullptr;  // owned: child
};

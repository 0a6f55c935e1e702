/*
 * Implements the frame shared by the document screens. addBackButton and addBottomBar build their
 * controls through DocumentControls, wire them to backaction, loadthis and showsignview, and keep
 * the counter label and sign button for later updates. initview clears per-set state, refreshes
 * the counter and the sign button, and warns when several documents await one signature. It then
 * hands index 0 to the subclass's showDocument, or calls showNoDocument when there is no document.
 * Signing runs from showsignview through a SignAlert to uploadSignature, which checks the ids
 * again and posts to the server address stored by SvUDIDTools.
 */
#include "push/DocumentViewController.h"

#include "base/KQHUDTool.h"
#include "common/DocumentControls.h"
#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"
#include "network/NetworkModel.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/NavigationController.h"
#include "push/DocumentSet.h"
#include "push/SignAlert.h"

#include <QLabel>

namespace {

const QString kSignType = QStringLiteral("sign");
const QString kIncompleteOrderText = QStringLiteral("工单信息不完整，无法签署");

} // namespace

DocumentViewController::DocumentViewController(QWidget *parent) : KQViewController(parent) {}

DocumentViewController::~DocumentViewController() = default;

Button *DocumentViewController::addBackButton(BackButtonCorner corner)
{
    Button *button = DocumentControls::backButton(this, corner == BackButtonCorner::TopLeft
                                                            ? DocumentControls::Corner::TopLeft
                                                            : DocumentControls::Corner::BottomLeft);
    connect(button, &Button::clicked, this, [this] { backaction(); });
    return button;
}

void DocumentViewController::addBottomBar()
{
    const DocumentControls::BottomBar controls = DocumentControls::bottomBar(
        this, [this](Button *sender) { loadthis(sender); }, [this] { showsignview(); });
    m_numlable = controls.numlable;
    m_signbtn = controls.signbtn;
    // Shown only for a set whose type is exactly "sign"; initview sets it again for each new set.
    m_signbtn->setVisible(isSignSet());
}

bool DocumentViewController::isSignSet() const
{
    // Exact text only: "Sign" or a number is a set for reading.
    return m_pdftype.isString() && m_pdftype.toString() == kSignType;
}

void DocumentViewController::updateCounter()
{
    const qsizetype count = documents().size();
    // With no documents, or before addBottomBar has made the label, the label keeps its old text.
    // With 3 documents at index 1 the text becomes "2/3".
    if (!m_numlable || count == 0)
        return;
    m_numlable->setText(QStringLiteral("%1/%2").arg(m_current + 1).arg(count));
}

void DocumentViewController::initview()
{
    // Runs first, so whatever the previous set left behind is cleared before the new set is
    // counted and shown.
    clearDocuments();
    m_current = 0;
    updateCounter();
    // The button exists only after addBottomBar, which a subclass may not have called.
    if (m_signbtn)
        m_signbtn->setVisible(isSignSet());
    const qsizetype count = documents().size();
    // The notice appears only for signing sets of two or more documents; with 3 documents it names
    // 3 files.
    if (count >= 2 && isSignSet()) {
        auto notice = AlertController::alertControllerWithTitle(
            QStringLiteral("提示"),
            QStringLiteral("共%1份文件需要您的签署，1次签署即表明您对全部文件的认可！").arg(count));
        notice->addAction(QStringLiteral("我知道了"), AlertController::ActionStyle::Cancel);
        AlertController::presentOverWindow(notice);
    }
    if (count > 0)
        showDocument(0);
    else
        showNoDocument();
}

void DocumentViewController::loadthis(Button *sender)
{
    // When step reports false, counter and page stay as they are; otherwise both are redrawn from
    // the index step left in m_current.
    if (!DocumentControls::step(sender, m_current, int(documents().size())))
        return;
    updateCounter();
    showDocument(m_current);
}

void DocumentViewController::backaction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void DocumentViewController::dismisscontroller()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void DocumentViewController::showsignview()
{
    // A set that names no work order or file cannot be signed for: nothing is sent, and the customer
    // is not asked for a signature that would go nowhere.
    if (DocumentSet::idText(m_workid).isEmpty() || DocumentSet::idText(m_workorderfileid).isEmpty()) {
        // Checked before the dialog opens, so the customer is never asked to sign for a set with
        // an unusable id.
        KQHUDShowError(kIncompleteOrderText);
        return;
    }
    auto *dialog = KQView::init<SignAlert>();
    dialog->show();
    // The callback holds the screen through a QPointer, so a signature given after the screen is
    // destroyed is dropped.
    QPointer<DocumentViewController> weakSelf(this);
    dialog->setShureblock([weakSelf](const QString &signature) {
        if (weakSelf)
            weakSelf->uploadSignature(signature);
    });
}

void DocumentViewController::uploadSignature(const QString &signature)
{
    // The ids as they are now: an update may have brought another set since the dialog opened.
    const QString workid = DocumentSet::idText(m_workid);
    const QString fileid = DocumentSet::idText(m_workorderfileid);
    if (workid.isEmpty() || fileid.isEmpty()) {
        KQHUDShowError(kIncompleteOrderText);
        return;
    }
    const QString path =
        QStringLiteral("%1%2/sign/withpad.json").arg(QLatin1String(ApiWorkorderBase), workid);
    const QString url = QStringLiteral("http://") + SvUDIDTools::getSocketAddress() + path;
    QVariantMap param;
    param.insert(QStringLiteral("signedimage"), signature);
    // The file id goes as the decimal text from idText, so both a JSON number 7 and the string
    // "007" are sent as "7".
    param.insert(QStringLiteral("workorderfileid"), fileid);
    QPointer<DocumentViewController> weakSelf(this);
    NetworkModel::sharedNetworkModel()->ZeqhttpRequest(
        1, param, url, false, true,
        [weakSelf](const QJsonValue &, const NetworkModel::Dictionary &) {
            // Looked up through the QPointer, because the reply can arrive after the screen is
            // gone; then nothing is popped.
            NavigationController *nav = weakSelf ? weakSelf->navigationController() : nullptr;
            // Closes the signed set only; a document pushed over it meanwhile stays.
            if (nav && nav->topViewController() == weakSelf)
                nav->popViewControllerAnimated(true);
        },
        // The request has shown its message; the screen stays for another try.
        [](qint64, const QString &, const NetworkModel::Dictionary &) {});
}

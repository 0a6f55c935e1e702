/*
 * Builds the root screen: a full-size background image, three entry buttons stacked around the
 * centre and a version label near the bottom. Each button carries a tag that btnaction switches
 * on. Tag 1 pushes the socket screen and tag 2 the login screen. Any other tag opens the web
 * system at the stored server address. layoutSubviews does nothing until viewDidLoad has created
 * the children.
 */
#include "app/HomeViewController.h"

#include "app/Version.h"
#include "base/KQHUDTool.h"
#include "common/SvUDIDTools.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "push/GWSocketViewController.h"
#include "push/HtmlShowViewController.h"
#include "workorders/LoginViewController.h"

void HomeViewController::viewWillAppear(bool animated)
{
    // Hides the bar with the same animation flag before the base class handles the appearance.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    KQViewController::viewWillAppear(animated);
}

void HomeViewController::viewWillDisappear(bool animated)
{
    KQViewController::viewWillDisappear(animated);
}

void HomeViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();

    m_background = new ImageView(this);
    m_background->setObjectName(QStringLiteral("logbag"));
    m_background->setImage(Image::named(QStringLiteral("logbag")));

    // Tag 2 takes the middle slot of the layout, tag 1 the slot above and tag 3 the slot below.
    m_inspection = makeEntry(2, QStringLiteral("inspectionEntry"), QStringLiteral("zhijnormal"),
                             QStringLiteral("zhijselect"));
    m_advisor = makeEntry(1, QStringLiteral("advisorEntry"), QStringLiteral("guwennormal"),
                          QStringLiteral("guwenselect"));
    m_web =
        makeEntry(3, QStringLiteral("webEntry"), QStringLiteral("qmrnormal"), QStringLiteral("qmrselect"));

    m_version = new Label(this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    // E.g. short version "1.2.0" and build "45" give "V1.2.0_45".
    m_version->setText(QStringLiteral("V%1_%2").arg(Version::shortVersion(), Version::build()));
    m_version->setFont(Font::systemFontOfSize(14));
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f));
    m_version->setPalette(palette);

    // Resizes that came before viewDidLoad stopped at the early return in layoutSubviews, so the
    // first real layout happens here.
    layoutSubviews();
}

Button *HomeViewController::makeEntry(int tag, const QString &name, const QString &normal,
                                      const QString &highlighted)
{
    auto *button = new Button(this);
    button->setObjectName(name);
    button->setTag(tag);
    button->setBackgroundImage(Image::named(normal), Button::Normal);
    button->setBackgroundImage(Image::named(highlighted), Button::Highlighted);
    // The button is captured so btnaction can read its tag; the connection lives only as long as
    // this controller.
    connect(button, &Button::clicked, this, [this, button] { btnaction(button); });
    return button;
}

void HomeViewController::btnaction(Button *sender)
{
    switch (sender->tag()) {
    case 1:
        if (NavigationController *nav = navigationController())
            nav->pushViewController(ViewController::make<GWSocketViewController>(), true);
        break;
    case 2:
        if (NavigationController *nav = navigationController())
            nav->pushViewController(ViewController::make<LoginViewController>(), true);
        break;
    default: {
        // With no address stored, a hint is shown and no screen is pushed.
        const QString address = SvUDIDTools::getSocketAddress();
        if (address.isEmpty()) {
            KQHUDShowInfo(QStringLiteral("请先在顾问/质检 中设置服务器地址"));
            return;
        }
        auto web = ViewController::make<HtmlShowViewController>();
        web->setHtmlurl(QStringLiteral("http://%1/4s").arg(address));
        if (NavigationController *nav = navigationController())
            nav->pushViewController(web, true);
        break;
    }
    }
}

void HomeViewController::resizeEvent(QResizeEvent *event)
{
    KQViewController::resizeEvent(event);
    layoutSubviews();
}

void HomeViewController::layoutSubviews()
{
    // m_background is made first in viewDidLoad, so while it is null none of the children exist
    // yet.
    if (!m_background)
        return;
    const QRectF bounds(rect());
    m_background->setGeometry(rect());

    // All three entries share one size. The middle one is centred and the others move by one entry
    // height plus gap, e.g. height 90 and gap 20 put them 110 above and below.
    const QSizeF entry(Screen::w(220, 315), Screen::h(90, 130));
    const qreal gap = Screen::h(20);
    const QPointF centre = bounds.center();
    const QRectF inspection(centre.x() - entry.width() / 2, centre.y() - entry.height() / 2, entry.width(),
                            entry.height());
    const QRectF advisor = inspection.translated(0, -(gap + entry.height()));
    const QRectF web = inspection.translated(0, gap + entry.height());
    m_inspection->setGeometry(inspection.toRect());
    m_advisor->setGeometry(advisor.toRect());
    m_web->setGeometry(web.toRect());

    // adjustSize first, so the hint matches the current text and font. The label is centred
    // horizontally with its bottom 15 pixels above the view's bottom edge.
    m_version->adjustSize();
    const QSize label = m_version->sizeHint();
    m_version->setGeometry(int((bounds.width() - label.width()) / 2),
                           int(bounds.height() - 15 - label.height()), label.width(), label.height());
}

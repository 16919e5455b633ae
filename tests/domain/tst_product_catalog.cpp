/*
 * Checks the built-in product table and the records that describe device types. Lookups by GTIN
 * and by gateway feature go through ProductCatalog, while the well-formedness test walks the raw
 * rows. Device type records are tested with a fake repository that starts with one stored record
 * and later creates another, so the steps of that test depend on their order.
 */
#include "domain/domain_error.h"
#include "domain/product_catalog/product_catalog.h"
#include "domain/product_catalog/product_table.h"
#include "support/domain/fake_device_type_info_repository.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;

Q_DECLARE_METATYPE(orbilume::domain::ProductInformation)

namespace {

// Turns the picture into its path, or leaves the path unset if there is no picture, so the rows
// can tell the two cases apart.
ProductInformation steinel(const char *name, std::optional<ProductImages> image = std::nullopt)
{
    return {QStringLiteral("Steinel"), QLatin1String(name),
            image ? std::optional<QString>(path(*image)) : std::nullopt};
}

// Records made here differ in nothing but the id, which lets the tests compare by values with the
// id left out.
DeviceTypeInfo sensorInfo(const QString &id)
{
    return DeviceTypeInfo(DeviceType::basicSensor, id, QStringLiteral("Steinel"),
                          QStringLiteral("HF 360"), QStringLiteral("t"), 0.1, 0.2, 0.3);
}

} // namespace

class TestProductCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productsByGtin_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<ProductInformation>("expected");
        QTest::newRow("first row") << QStringLiteral("0x03a525f09035")
                                   << steinel("IR Quattro HD", ProductImages::productImage13);
        QTest::newRow("a row without picture")
            << QStringLiteral("0x03a525f16d33") << steinel("Generation 3000 Dual Light Sensor AP");
        QTest::newRow("picture by name part")
            << QStringLiteral("0x03a525f16d4a")
            << steinel("Generation 3000 IS 3360 MX UP", ProductImages::productImage06);
        QTest::newRow("another manufacturer")
            << QStringLiteral("0x0448d79fccd0")
            << ProductInformation{QStringLiteral("Loytec"), QStringLiteral("LDALI-BM2"),
                                  std::nullopt};
        QTest::newRow("the maker's pushbutton coupler")
            << QStringLiteral("0x4f524249da17")
            << ProductInformation{
                   QStringLiteral("Quenta"), QStringLiteral("LMS OrbiLume DALI KT7"),
                   QStringLiteral("assets/images/product_images/PRODUCT_IMAGE_10.png")};
        // The lookup is case-sensitive: this is the key of the first row in capitals, and it
        // yields empty information. An unknown GTIN gives the same and no error.
        QTest::newRow("upper-case digits find nothing")
            << QStringLiteral("0x03A525F09035") << ProductInformation{};
        QTest::newRow("unknown GTIN") << QStringLiteral("0x000000000000") << ProductInformation{};
    }
    void productsByGtin()
    {
        QFETCH(QString, gtin);
        QFETCH(ProductInformation, expected);
        QCOMPARE(ProductCatalog().getProductInformation(gtin), expected);
    }

    void tableKeysAreWellFormedAndUnique()
    {
        // Lower-case digits are required because the lookup doesn't fold case. A key in capitals
        // couldn't be found by its lower-case form.
        const QRegularExpression key(QStringLiteral("^0x[0-9a-f]{12}$"));
        core::OrderedSet<QString> keys;
        for (const detail::ProductRow &row : detail::productRows()) {
            QVERIFY2(key.match(QLatin1String(row.gtin)).hasMatch(), row.gtin);
            // insert returns false for a key that is already in the set, so a duplicate fails here
            // with the GTIN as the message.
            QVERIFY2(keys.insert(QLatin1String(row.gtin)), row.gtin);
        }
        // The count is fixed on purpose: adding or removing a row means changing this number too.
        QCOMPARE(keys.size(), 64);
    }

    void gatewayVariants()
    {
        const ProductInformation premium =
            ProductCatalog().getInternalProductInformation(OrbilumeFeature::premium);
        QCOMPARE(premium.productName, QStringLiteral("LMS OrbiLume Premium"));
        QCOMPARE(premium.imagePath, std::optional<QString>(QStringLiteral(
                                        "assets/images/product_images/PRODUCT_IMAGE_24.png")));
    }

    void deviceTypeRecords()
    {
        test::FakeDeviceTypeInfoRepository repository;
        repository.store({sensorInfo(QStringLiteral("4"))});
        QCOMPARE(repository.getByIndex(4), sensorInfo(QStringLiteral("4")));
        // An index without a record gives a generic light and doesn't fail.
        QCOMPARE(repository.getByIndex(7).model(), QStringLiteral("generic"));
        QVERIFY(repository.getByIndex(7).type() == DeviceType::light);

        QVERIFY(sensorInfo(QString()).hasSameValuesAs(sensorInfo(QStringLiteral("4"))));
        // The record passed in has no id, so it is found by its values and the index 4 comes from
        // the stored one.
        QCOMPARE(repository.getInfoIndex(sensorInfo(QString())), 4);
        // An empty id has no number in it. getIndex then returns -1, or the fallback the caller
        // gives, 3 in the next line.
        QCOMPARE(sensorInfo(QString()).getIndex(), -1);
        QCOMPARE(sensorInfo(QString()).getIndex(3), 3);
        const DeviceTypeInfo missing = DeviceTypeInfo::generic(DeviceType::basicSwitch);
        // Must run before the record is created below, as the same lookup succeeds afterwards.
        QVERIFY_THROWS_EXCEPTION(DomainErrorException, repository.getInfoIndex(missing));
        // Two records are sent but one is created: the sensor matches the stored record by its
        // values, so the repository ends with two ids and not three.
        test::runTask(repository.sendCreateAll({missing, sensorInfo(QString())}));
        // The new record gets 1 although 4 is taken, so numbering doesn't go on from the highest
        // index.
        QCOMPARE(repository.getInfoIndex(missing), 1);
        QCOMPARE(repository.ids().size(), 2);
        QCOMPARE(
            DeviceTypeInfo::defaultInfo().toString(),
            QStringLiteral("DeviceTypeInfo(type: DeviceType.light, id: , manufacturer: , model: "
                           "generic, toc: , height: 0.0, width: 0.0, depth: 0.0)"));
    }
};

QTEST_GUILESS_MAIN(TestProductCatalog)
#include "tst_product_catalog.moc"

// The predefined Outlook contact fields.
#include "calendar/views/CvdContactFields.h"

#include <optional>

namespace {

// The fields are added in this order, which puts the nine that ApplyCardSettings knows first. The
// lookups below work by name, so a name spelled differently there finds no match and simply keeps
// no group or card settings.
const char* const kOutlookFields[] = {
    "FileAs", "JobTitle", "CompanyName", "BusinessAddress", "BusinessTelephoneNumber", "BusinessFaxNumber",
    "Business2TelephoneNumber", "HomeTelephoneNumber", "Email1Address", "Categories", "Companies", "CreationTime",
    "EntryID", "LastModificationTime", "Mileage", "Account", "Anniversary", "AssistantName",
    "AssistantTelephoneNumber", "Birthday", "Body", "BusinessAddressCity", "BusinessAddressCountry",
    "BusinessAddressPostalCode", "BusinessAddressPostOfficeBox", "BusinessAddressState", "BusinessAddressStreet",
    "BusinessAddressCityStateZip", "BusinessHomePage", "CallbackTelephoneNumber", "CarTelephoneNumber", "Children",
    "CompanyAndFullName", "CompanyLastFirstNoSpace", "CompanyLastFirstSpaceOnly", "CompanyMainTelephoneNumber",
    "ComputerNetworkName", "CustomerID", "Department", "Email1AddressType", "Email1DisplayName", "Email1EntryID",
    "Email2Address", "Email2AddressType", "Email2DisplayName", "Email2EntryID", "Email3Address",
    "Email3AddressType", "Email3DisplayName", "Email3EntryID", "FirstName", "FTPSite", "FullName",
    "FullNameAndCompany", "Hobby", "Home2TelephoneNumber", "HomeAddress", "HomeAddressCity", "HomeAddressCountry",
    "HomeAddressPostalCode", "HomeAddressPostOfficeBox", "HomeAddressState", "HomeAddressStreet",
    "HomeAddressCityStateZip", "HomeFaxNumber", "Initials", "InternetFreeBusyAddress", "ISDNNumber",
    "LastFirstAndSuffix", "LastFirstNoSpace", "LastFirstNoSpaceCompany", "LastFirstSpaceOnly",
    "LastFirstSpaceOnlyCompany", "LastName", "LastNameAndFirstName", "MailingAddress", "MailingAddressCity",
    "MailingAddressCountry", "MailingAddressPostalCode", "MailingAddressPostOfficeBox", "MailingAddressState",
    "MailingAddressStreet", "MailingAddressCityStateZip", "ManagerName", "MiddleName", "MobileTelephoneNumber",
    "NetMeetingAlias", "NetMeetingServer", "NickName", "OfficeLocation", "OrganizationalIDNumber", "OtherAddress",
    "OtherAddressCity", "OtherAddressCountry", "OtherAddressPostalCode", "OtherAddressPostOfficeBox",
    "OtherAddressState", "OtherAddressStreet", "OtherAddressCityStateZip", "OtherFaxNumber",
    "OtherTelephoneNumber", "PagerNumber", "PersonalHomePage", "PrimaryTelephoneNumber", "Profession",
    "RadioTelephoneNumber", "ReferredBy", "Spouse", "Suffix", "TelexNumber", "Title", "TTYTDDTelephoneNumber",
    "UserCertificate", "WebPage", "YomiCompanyName", "YomiFirstName", "YomiLastName", "IMAddress"};

// Compares whole names without regard to case; a name that merely begins with a listed one does
// not match.
bool NameIn(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Joined to an address name to form a full field name. CityStateZip is not among the parts, so
// BusinessAddressCityStateZip matches nothing here and ends up in vfgNone.
const char* const kAddressParts[] = {"City", "Country", "PostalCode", "PostOfficeBox", "State", "Street"};

// The group of one address's six parts, or none when the name is not one of them.
std::optional<TvdFieldGroup> AddressPartGroup(const QString& name)
{
    const std::pair<const char*, TvdFieldGroup> kAddresses[] = {{"BusinessAddress", vfgBAddress},
                                                                {"HomeAddress", vfgHAddress},
                                                                {"MailingAddress", vfgMAddress},
                                                                {"OtherAddress", vfgOAddress}};
    // Tries all 24 joined names: HomeAddressCity is found as HomeAddress plus City and gives
    // vfgHAddress. The bare HomeAddress is no match, as a part is always appended.
    for (const auto& [address, group] : kAddresses)
        for (const char* part : kAddressParts)
            if (name.compare(QLatin1String(address) + QLatin1String(part), Qt::CaseInsensitive) == 0)
                return group;
    return std::nullopt;
}

// Chooses the group by exact name, with vfgNone for the rest. A whole address such as HomeAddress
// goes to vfgAddress, while its parts go to that address's own group.
TvdFieldGroup GroupOf(const QString& name)
{
    if (const auto part = AddressPartGroup(name))
        return *part;
    if (NameIn(name, {"BusinessAddress", "HomeAddress", "OtherAddress", "MailingAddress"}))
        return vfgAddress;
    // Phone fields are listed one by one because the names follow no single pattern: PagerNumber
    // and ISDNNumber belong here, while CustomerID and OrganizationalIDNumber do not.
    if (NameIn(name, {"AssistantTelephoneNumber", "Business2TelephoneNumber", "BusinessFaxNumber",
                      "BusinessTelephoneNumber", "CallbackTelephoneNumber", "CarTelephoneNumber",
                      "CompanyMainTelephoneNumber", "Home2TelephoneNumber", "HomeFaxNumber", "HomeTelephoneNumber",
                      "MobileTelephoneNumber", "ISDNNumber", "OtherFaxNumber", "OtherTelephoneNumber", "PagerNumber",
                      "PrimaryTelephoneNumber", "RadioTelephoneNumber", "TelexNumber", "TTYTDDTelephoneNumber"}))
        return vfgPhone;
    // Just the three addresses: Email1AddressType, Email1DisplayName and Email1EntryID stay
    // without a group.
    if (NameIn(name, {"Email1Address", "Email2Address", "Email3Address"}))
        return vfgEMail;
    // FullName, NickName and the combined forms such as LastFirstNoSpace are left out and get
    // vfgNone.
    if (NameIn(name, {"FirstName", "MiddleName", "LastName"}))
        return vfgName;
    return vfgNone;
}

// Turns on the card view for the nine fields in the table and sets their caption and group index.
// Any other field is left exactly as it came.
void ApplyCardSettings(TvdContactField& field)
{
    struct CardSetting {
        const char* name;
        bool showCaption;
        int group;
        // Null leaves the field's editor caption as it was.
        const char* editorCaption;
    };
    // Fields may share a group index: JobTitle and CompanyName both have 3, and the business
    // numbers share 6 with Email1Address, while HomeTelephoneNumber has 5.
    static const CardSetting kCard[] = {
        {"FileAs", false, 1, nullptr},
        {"BusinessAddress", false, 2, nullptr},
        {"JobTitle", false, 3, nullptr},
        {"CompanyName", false, 3, nullptr},
        {"BusinessTelephoneNumber", true, 6, "Business"},
        {"BusinessFaxNumber", true, 6, "Business Fax"},
        {"Business2TelephoneNumber", true, 6, "Business 2"},
        {"HomeTelephoneNumber", true, 5, "Home"},
        {"Email1Address", true, 6, "Email"},
    };
    // The loop runs on after a match, which does no harm while each name is listed once; with a
    // repeated name the later row would win.
    for (const CardSetting& c : kCard) {
        if (field.FieldName().compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
            continue;
        field.SetShowInCardView(true);
        field.ShowCaption = c.showCaption;
        field.GroupIndex = c.group;
        if (c.editorCaption)
            field.EditorCaption = QString::fromLatin1(c.editorCaption);
    }
}

} // namespace

// Appends one field for each name in the table. It doesn't look for fields already there, so a
// second call on the same collection adds them all again.
void AddOutlookFields(TvdContactFields& fields)
{
    // The update bracket spans the whole loop, so it must be closed by EndUpdate below on every
    // way out; an early return added to the loop would leave it open.
    fields.BeginUpdate();
    for (const char* name : kOutlookFields) {
        TvdContactField* field = fields.AddField();
        // The name has to be set first: the type, the group and the card settings are all looked
        // up from the field's own name.
        field->SetFieldName(QString::fromLatin1(name));
        // Only these four become date fields; the others keep the type AddField gave them.
        if (NameIn(field->FieldName(), {"CreationTime", "LastModificationTime", "Anniversary", "Birthday"}))
            field->FieldType = TvdFieldType::vftDateTime;
        field->FieldGroup = GroupOf(field->FieldName());
        ApplyCardSettings(*field);
    }
    fields.EndUpdate();
}

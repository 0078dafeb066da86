// Properties: named texts, flags and numbers by id, read from properties
// files (optionally signature-tested) or set by code; and the resource manifest.

#include "framework/app/KovaAppBase.h"

#include "framework/core/TextUtils.h"
#include "framework/resman/ResourceManager.h"
#include "framework/resources/PropertiesParser.h"

namespace Kova {

std::string KovaAppBase::GetStringProperty(const std::string& id) const
{
    return GetStringPropertyOrDefault(id, std::string());
}

std::string KovaAppBase::GetStringPropertyOrDefault(const std::string& id, const std::string& defaultText) const
{
    const auto& strings = properties.GetStringProperties();
    const auto found = strings.find(id);
    return found == strings.end() ? defaultText : WideToNarrow(found->second);
}

void KovaAppBase::SetStringProperty(const std::string& id, const std::wstring& value)
{
    properties.SetStringProperty(id, value);
}

bool KovaAppBase::GetBoolProperty(const std::string& id, bool defaultValue) const
{
    const auto& bools = properties.GetBoolProperties();
    const auto found = bools.find(id);
    return found == bools.end() ? defaultValue : found->second;
}

void KovaAppBase::SetBoolProperty(const std::string& id, bool value)
{
    properties.SetBoolProperty(id, value);
}

void KovaAppBase::SetIntProperty(const std::string& id, int value)
{
    properties.SetIntProperty(id, value);
}

void KovaAppBase::SetDoubleProperty(const std::string& id, double value)
{
    properties.SetDoubleProperty(id, value);
}

bool KovaAppBase::LoadPropertiesFile(const std::string& path, bool testSignature)
{
    Buffer buffer;
    // A missing file is no error: the built-in texts stay.
    if (!ReadBufferFromFile(path, buffer))
        return true;
    if (testSignature && !VerifyFileSignature(buffer, path)) {
        ShowPopup(GetStringPropertyOrDefault("PROPERTIES_SIG_FAILED", "Signature check failed on ") + path + "'");
        return false;
    }
    PropertiesParser parser(properties);
    if (!parser.ParsePropertiesBuffer(buffer)) {
        ShowPopup(parser.GetErrorText());
        return false;
    }
    return true;
}

bool KovaAppBase::VerifyFileSignature(const Buffer&, const std::string&)
{
    return false;
}

void KovaAppBase::LoadResourceManifest()
{
    if (!resourceManager->ParseManifestFile("properties\\resources.xml"))
        ReportResourceError(true);
}

void KovaAppBase::ReportResourceError(bool endProgram)
{
    ShowPopup(resourceManager->GetErrorText());
    // The program did not run as asked: whoever started it must see a failure.
    if (endProgram)
        ExitProgram(ExitFailure);
}

} // namespace Kova

// A controller loaded with one binding unit bound as the program binds it: the
// unit adds its services, is bound to the new controller, and the controller's
// own load runs over the data folder the test wrote.
#pragma once
#include "shell/tests/support/ControllerTestSupport.h"

#include <gtest/gtest.h>

template <class Unit>
class UnitBoundController : public ControllerTest {
protected:
    // The files the load reads, written before the controller is made.
    virtual void WriteData() {}

    void SetUp() override
    {
        ControllerTest::SetUp();
        WriteData();
        TShellServices services = Services.Bind();
        BoundUnit.AddServices(services);
        Main = new TFrmMain(Ui, services, {{QStringLiteral("/nosplash")}, Executable(), StartFolder()});
        BoundUnit.Bind(Main);
        Hosts.Bind(Main);
        Main->FormCreate();
        Main->LoadApp();
        ASSERT_FALSE(Main->LoadFailed);
        Main->TimerEvents()->stop();
    }
    void TearDown() override
    {
        if (!Main->Closed())
            Main->QuitWithoutSaving = true;
        // Unbound before the controller goes, last bound first, as the program does.
        Hosts.Bind(nullptr);
        BoundUnit.Bind(nullptr);
        delete Main;
        ControllerTest::TearDown();
    }

    Unit BoundUnit;
    TStoreHostBindings Hosts;
};

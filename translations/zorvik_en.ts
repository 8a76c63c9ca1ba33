<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>zorvik::TZKMainForm</name>
    <message numerus="yes">
        <source>%n copies written</source>
        <translation>
            <numerusform>%n copy written</numerusform>
            <numerusform>%n copies written</numerusform>
        </translation>
    </message>
</context>
</TS>
